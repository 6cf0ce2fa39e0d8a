package com.example.hostprobe;

// A stand-in host activity: each static method notes how it was called in `lastCall`, which the
// test reads back through JNI.
public final class HostProbe {
    public static String lastCall = "";

    public static void noArguments() {
        lastCall = "noArguments";
    }

    public static void allKinds(String text, int number, long wide, boolean flag) {
        lastCall = "allKinds:" + text + "|" + number + "|" + wide + "|" + flag;
    }

    public static boolean isInstalled(String id) {
        lastCall = "isInstalled:" + id;
        return id.equals("com.example.installed");
    }

    public static String echo(String text) {
        lastCall = "echo:" + text;
        return "<" + text + ">";
    }

    public static String nothing() {
        lastCall = "nothing";
        return null;
    }

    public static void explode() {
        lastCall = "explode";
        throw new IllegalStateException("host failure");
    }

    private HostProbe() {}
}
