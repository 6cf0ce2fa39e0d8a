package com.lumora.reefglimmer;

import java.util.ArrayList;
import java.util.List;

// A stand-in for the host activity: every static method the game calls records its name, JNI
// signature and arguments, so the test can check that each call arrived as the host expects it.
public final class ReefActivity {
    private static final List<String> calls = new ArrayList<>();

    private static void record(String method, String signature, Object... arguments) {
        StringBuilder line = new StringBuilder(method).append(signature);
        for (Object argument : arguments) {
            line.append('|').append(argument);
        }
        calls.add(line.toString());
    }

    // The calls recorded since the last take, one a line.
    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void initAdmobBanner(String id) { record("initAdmobBanner", "(Ljava/lang/String;)V", id); }
    public static void initAdmobInterstitial(String id) { record("initAdmobInterstitial", "(Ljava/lang/String;)V", id); }
    public static void initMogoBanner(String id, int n) { record("initMogoBanner", "(Ljava/lang/String;I)V", id, n); }
    public static void initMogoInterstitial(String id) { record("initMogoInterstitial", "(Ljava/lang/String;)V", id); }
    public static void showInterstitialAdJNI() { record("showInterstitialAdJNI", "()V"); }
    public static void showMogoInterstitialAdJNI() { record("showMogoInterstitialAdJNI", "()V"); }
    public static void sendEvent(String category, String action, String label, long value) {
        record("sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", category, action, label, value);
    }
    public static void sendView(String name) { record("sendView", "(Ljava/lang/String;)V", name); }
    public static void contactUs(String subject) { record("contactUs", "(Ljava/lang/String;)V", subject); }
    public static void rateUs() { record("rateUs", "()V"); }
    public static void openUrl(String url) { record("openUrl", "(Ljava/lang/String;)V", url); }
    public static boolean isAppInstalled(String id) {
        record("isAppInstalled", "(Ljava/lang/String;)Z", id);
        return id.equals("com.lumora.installed");
    }
    public static void setAdmobViewAdPointType(int type) { record("setAdmobViewAdPointType", "(I)V", type); }
    public static void setMogoViewAdPointType(int type) { record("setMogoViewAdPointType", "(I)V", type); }
    public static void initBaiduBanner(String a, String b) {
        record("initBaiduBanner", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
    }
    public static void initBaiduInterstitial(String id) { record("initBaiduInterstitial", "(Ljava/lang/String;)V", id); }
    public static void showBaiduInterstitialAdJNI() { record("showBaiduInterstitialAdJNI", "()V"); }
    public static void showAdmobJNI() { record("showAdmobJNI", "()V"); }
    public static void hideAdmobJNI() { record("hideAdmobJNI", "()V"); }
    public static void setAdmobVisibleJNI(int visible) { record("setAdmobVisibleJNI", "(I)V", visible); }
    public static void setVisibleAdmobJNI(boolean visible) { record("setVisibleAdmobJNI", "(Z)V", visible); }
    public static void buyItem(int item) { record("buyItem", "(I)V", item); }
    public static void submitScore(int score) { record("submitScore", "(I)V", score); }
    public static void showLeaderboard() { record("showLeaderboard", "()V"); }
    public static void showAlertSpinOver() { record("showAlertSpinOver", "()V"); }
    public static String getAppVersion() {
        record("getAppVersion", "()Ljava/lang/String;");
        return "7.5-jvm";
    }
}
