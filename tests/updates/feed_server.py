#!/usr/bin/env python3
"""A small HTTPS server on 127.0.0.1 for the update checker tests.

It serves one answer for the version feed, optionally behind a chain of redirects and after a
delay, or stalls at a chosen point. Every request it receives is appended to the log file as "METHOD PATH" (a connection
whose handshake it stalls, as "CONNECT"). Once it listens, it writes its port to the ready file.
With --plain it speaks plain HTTP, for showing that the checker never does.
"""
import argparse
import http.server
import os
import socket
import ssl
import threading
import time

FEED_PATH = "/updates/tavelune.json"


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--plain", action="store_true", help="plain HTTP, no TLS")
    parser.add_argument("--port", type=int, default=0, help="the port to listen on; 0 for any free one")
    parser.add_argument("--ready-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--body-file")
    parser.add_argument("--delay-ms", type=int, default=0,
                        help="how long the feed's answer waits once the request is in")
    parser.add_argument("--redirects", type=int, default=0,
                        help="redirects before the answer: feed -> /hop/1 -> ... -> /hop/N")
    parser.add_argument("--redirect-base",
                        help="where redirects point, such as http://127.0.0.1:PORT; this server unless given")
    parser.add_argument("--stall", choices=["connect", "handshake", "response", "body"],
                        help="connect: never complete a connection; handshake: accept and never start "
                             "TLS; response: read the request and never answer; body: send the headers "
                             "and half the body, then stop")
    return parser.parse_args()


def stall_forever():
    while True:
        time.sleep(3600)


def announce_port(ready_file, port):
    temporary = ready_file + ".partial"
    with open(temporary, "w") as f:
        f.write(str(port))
    os.replace(temporary, ready_file)


def make_handler(options, body):
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def record(self):
            with log_lock, open(options.log, "a") as log:
                log.write(f"{self.command} {self.path}\n")

        def answer_path(self):
            return FEED_PATH if options.redirects == 0 else f"/hop/{options.redirects}"

        def redirect_target(self):
            if self.path == FEED_PATH:
                return "/hop/1" if options.redirects > 0 else None
            if self.path.startswith("/hop/"):
                hop = int(self.path[len("/hop/"):])
                return f"/hop/{hop + 1}" if hop < options.redirects else None
            return None

        def send(self, status, payload, headers=()):
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            self.wfile.write(payload)

        def do_GET(self):
            self.record()
            target = self.redirect_target()
            if target is not None:
                base = options.redirect_base or f"https://127.0.0.1:{self.server.server_address[1]}"
                self.send(302, b"", [("Location", base + target)])
                return
            if self.path != self.answer_path():
                self.send(404, b"<html><body>Not Found</body></html>", [("Content-Type", "text/html")])
                return
            if options.stall == "response":
                stall_forever()
            time.sleep(options.delay_ms / 1000)
            if options.stall == "body":
                self.send_response(options.status)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                stall_forever()
            self.send(options.status, body, [("Content-Type", "application/json")])

    return Handler


def serve_stalled_connects(options):
    """The only place in the listener's queue is taken and never accepted, so the system drops
    every further connection request unanswered and the client keeps waiting."""
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", options.port))
    listener.listen(0)
    filler = socket.create_connection(listener.getsockname())
    announce_port(options.ready_file, listener.getsockname()[1])
    stall_forever()


def serve_stalled_handshakes(ready_file, log, port):
    listener = socket.create_server(("127.0.0.1", port))
    announce_port(ready_file, listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)
        with open(log, "a") as f:
            f.write("CONNECT\n")


def exit_with_parent():
    """Ends the server when the test program that started it is gone, even if it crashed."""
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def main():
    options = parse_arguments()
    exit_with_parent()
    if options.stall == "connect":
        serve_stalled_connects(options)
        return
    if options.stall == "handshake":
        serve_stalled_handshakes(options.ready_file, options.log, options.port)
        return

    body = b""
    if options.body_file:
        with open(options.body_file, "rb") as f:
            body = f.read()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), make_handler(options, body))
    server.daemon_threads = True
    if not options.plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(options.cert, options.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    announce_port(options.ready_file, server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
