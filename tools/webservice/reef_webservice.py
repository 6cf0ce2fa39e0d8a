#!/usr/bin/env python3
"""Reference web service of Reef Glimmer, for local play and tests. Loopback only.

  GET /today.php                    the date as YYYY-MM-DD (today's, or --today)
  GET /rmd/recommend_android.txt    the cross-promotion list (any query is ignored)
  GET /rmd/images/NAME              an image of the sample apps

The list comes from the apps folder: its file "recommend_android.txt" verbatim when there is one (for
hand-made and broken lists), otherwise a list built from its "apps.json". Files are read on every
request, so a test may change them while the service runs. With --https the service speaks TLS with a
self-signed certificate made by the openssl command in a private temporary folder, removed on exit.

The apps folder's "apps.json" is {"apps": [APP, ...]} in the publisher's order, each APP
{"aid": ID, "fr": "1" to force it or "0", "icon": FILE, "poster": FILE or ""}, the files being names in the
images folder. The list answered is {"url": BASE, "apps": [{"aid", "fr", "i": "/rmd/images/ICON",
"p": "/rmd/images/POSTER" or ""}]}.

Every answer allows any origin (CORS), so that the browser version of the game, served from another
address, may read it: the service holds nothing private and takes no credentials.

On start it prints "url: BASE" (and "certificate: FILE" with --https) on standard output.
"""

import argparse
import datetime
import http.server
import json
import os
import re
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time

LOOPBACK = "127.0.0.1"
LIST_PATH = "/rmd/recommend_android.txt"
IMAGE_PREFIX = "/rmd/images/"
# Image names the service hands out: plain names only, so no request reaches outside the folder.
PLAIN_NAME = re.compile(r"^[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}$")
CONTENT_TYPES = {".png": "image/png", ".gif": "image/gif", ".jpg": "image/jpeg", ".jpeg": "image/jpeg"}


def valid_date(text):
    datetime.date.fromisoformat(text)
    return text


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=8080, help="port on 127.0.0.1 (0: any free port)")
    parser.add_argument("--today", type=valid_date, help="answer this date (YYYY-MM-DD) instead of today's")
    parser.add_argument("--apps", required=True, help="folder of the sample apps (apps.json)")
    parser.add_argument("--images", help="folder of the images (default: the apps folder)")
    parser.add_argument("--https", action="store_true", help="speak TLS with a self-signed certificate")
    parser.add_argument("--request-log", help="append every request's path, one a line, to this file")
    parser.add_argument("--quiet", action="store_true", help="no access log on standard error")
    parser.add_argument("--delay", type=float, default=0.0,
                        help="seconds to wait before each answer, like a slow network (default 0)")
    return parser.parse_args(argv)


def build_list(apps_folder, base_url):
    """The list body: the folder's hand-made list as it stands, or one built from apps.json."""
    verbatim = os.path.join(apps_folder, "recommend_android.txt")
    if os.path.isfile(verbatim):
        with open(verbatim, "rb") as handle:
            return handle.read()
    with open(os.path.join(apps_folder, "apps.json"), encoding="utf-8") as handle:
        sample = json.load(handle)
    apps = []
    for app in sample.get("apps", []):
        poster = app.get("poster", "")
        apps.append({
            "aid": app["aid"],
            "fr": app.get("fr", "0"),
            "i": IMAGE_PREFIX + app["icon"],
            "p": IMAGE_PREFIX + poster if poster else "",
        })
    return json.dumps({"url": base_url, "apps": apps}, indent=1).encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "ReefWebService/1"
    protocol_version = "HTTP/1.1"
    # Seconds a connection may stay silent.
    timeout = 30

    def setup(self):
        super().setup()
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()

    def do_GET(self):  # noqa: N802 (the standard library's name)
        config = self.server.config
        if config.request_log:
            with config.log_lock, open(config.request_log, "a", encoding="utf-8") as log:
                log.write(self.path + "\n")
        path = self.path.split("?", 1)[0]
        if config.delay > 0:
            time.sleep(config.delay)
        try:
            if path == "/today.php":
                today = config.today or datetime.date.today().isoformat()
                self.answer(200, today.encode("ascii"), "text/plain")
            elif path == LIST_PATH:
                self.answer(200, build_list(config.apps, config.base_url), "text/plain")
            elif path.startswith(IMAGE_PREFIX):
                self.answer_image(path[len(IMAGE_PREFIX):])
            else:
                self.answer(404, b"not found\n", "text/plain")
        except (OSError, ValueError, KeyError) as error:
            self.log_message("cannot answer %s: %s", path, error)
            self.answer(500, b"server error\n", "text/plain")

    def do_OPTIONS(self):  # noqa: N802 (the standard library's name)
        # A browser's preflight, should a page ever send more than a plain GET.
        self.send_response(204)
        self.send_cors_headers()
        self.send_header("Access-Control-Allow-Methods", "GET, OPTIONS")
        self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def send_cors_headers(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        requested = self.headers.get("Access-Control-Request-Headers")
        if requested:
            self.send_header("Access-Control-Allow-Headers", requested)

    def log_message(self, format, *args):  # noqa: A002 (the standard library's name)
        if not self.server.config.quiet:
            super().log_message(format, *args)

    def answer_image(self, name):
        folder = self.server.config.images
        file_path = os.path.join(folder, name)
        if not PLAIN_NAME.match(name) or not os.path.isfile(file_path):
            self.answer(404, b"not found\n", "text/plain")
            return
        with open(file_path, "rb") as handle:
            body = handle.read()
        self.answer(200, body, CONTENT_TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream"))

    def answer(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.send_cors_headers()
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # One line instead of a traceback: a client refusing the self-signed certificate, say.
        sys.stderr.write("reef web service: connection from %s:%d failed: %s\n"
                         % (client_address[0], client_address[1], sys.exc_info()[1]))


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1 and localhost; returns (certificate, key) paths."""
    certificate = os.path.join(folder, "certificate.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
         "-keyout", key, "-out", certificate],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.chmod(key, 0o600)
    return certificate, key


def main(argv):
    args = parse_arguments(argv)
    args.apps = os.path.abspath(args.apps)
    args.images = os.path.abspath(args.images or args.apps)
    args.log_lock = threading.Lock()
    server = Server((LOOPBACK, args.port), Handler)
    secrets = None
    scheme = "http"
    try:
        if args.https:
            # Private to this process (mode 0700) and removed on exit: the key is never kept.
            secrets = tempfile.mkdtemp(prefix="reef-webservice-")
            certificate, key = make_certificate(secrets)
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificate, key)
            # The handshake runs in the connection's own thread, so one silent client stalls nobody.
            server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
            scheme = "https"
        args.base_url = "%s://%s:%d" % (scheme, LOOPBACK, server.server_address[1])
        server.config = args
        print("url: " + args.base_url, flush=True)
        if secrets:
            print("certificate: " + certificate, flush=True)
        signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    except subprocess.CalledProcessError as error:
        sys.stderr.write("reef web service: openssl failed: %s\n" % error.stderr.decode(errors="replace"))
        return 1
    finally:
        server.server_close()
        if secrets:
            shutil.rmtree(secrets, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
