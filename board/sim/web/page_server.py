#!/usr/bin/python3
"""The simulated board's web page service: serves the browser application of web remote
control (this folder's static/), on loopback unless another address is given. The page reaches
the instrument's services on the host it was loaded from. With --watch-pid it ends when that
process has ended.

usage: page_server.py [--address 127.0.0.1] [--port 8080] [--ctrl-port 9001] [--pic-port 9002] [--watch-pid PID]"""
import argparse
import functools
import http.server
import json
import os
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


class Handler(http.server.SimpleHTTPRequestHandler):
    ports = {}

    def log_message(self, *args):
        pass

    def do_GET(self):
        # The page learns the service ports from here.
        if self.path.split("?")[0] == "/ports.json":
            body = json.dumps(self.ports).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--address", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--ctrl-port", type=int, default=9001)
    ap.add_argument("--pic-port", type=int, default=9002)
    ap.add_argument("--watch-pid", type=int, default=0)
    a = ap.parse_args()
    Handler.ports = {"ctrl_port": a.ctrl_port, "pic_port": a.pic_port}
    srv = http.server.ThreadingHTTPServer((a.address, a.port),
                                          functools.partial(Handler, directory=os.path.join(HERE, "static")))
    print("page server on http://%s:%d/" % (a.address, srv.server_address[1]), flush=True)
    if a.watch_pid:
        def watch():
            while True:
                try:
                    os.kill(a.watch_pid, 0)
                except ProcessLookupError:
                    srv.shutdown()
                    return
                time.sleep(1)
        threading.Thread(target=watch, daemon=True).start()
    srv.serve_forever()


if __name__ == "__main__":
    main()
