#!/usr/bin/env python3
"""A small web server for the tests: https and plain http on ports of
127.0.0.1 (one process, one port per certificate), serving the files of a folder plus a few special paths:

  /redirect?to=URL   302 with Location: URL
  /truncated         announces 100000 bytes, sends 10, then drops the
                     connection without TLS's closing alert
  /gzip.htm /deflate.htm /rawdeflate.htm
                     page.htm of the folder with that Content-Encoding
  /damaged.htm       a gzip body with bytes in its middle overwritten

It prints nothing; the test waits for the port to accept connections.
"""
import argparse
import gzip
import http.server
import os
import socket
import socketserver
import ssl
import sys
import threading
import urllib.parse
import zlib


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        if isinstance(self.connection, ssl.SSLSocket):
            self.connection.do_handshake()

    def send_body(self, body, ctype="text/html", encoding=None, length=None):
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def page(self):
        with open(os.path.join(self.directory, "page.htm"), "rb") as f:
            return f.read()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/redirect":
            target = urllib.parse.parse_qs(url.query)["to"][0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif url.path == "/truncated":
            self.send_body(b"0123456789", length=100000)
            self.wfile.flush()
            # Ends the TCP connection under TLS: no closing alert.
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
        elif url.path == "/gzip.htm":
            self.send_body(gzip.compress(self.page()), encoding="gzip")
        elif url.path == "/deflate.htm":
            self.send_body(zlib.compress(self.page()), encoding="deflate")
        elif url.path == "/rawdeflate.htm":
            c = zlib.compressobj(wbits=-15)
            self.send_body(c.compress(self.page()) + c.flush(), encoding="deflate")
        elif url.path == "/damaged.htm":
            body = bytearray(gzip.compress(self.page() * 20))
            mid = len(body) // 2
            body[mid:mid + 16] = b"\xff" * 16
            self.send_body(bytes(body), encoding="gzip")
        else:
            super().do_GET()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that refuses our certificate is expected


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--plain", type=int, action="append", default=[],
                   metavar="PORT", help="serve plain http on PORT")
    p.add_argument("--tls", action="append", default=[], metavar="PORT,CERT,KEY",
                   help="serve https on PORT with that certificate and key")
    a = p.parse_args()
    handler = lambda *args, **kw: Handler(*args, directory=a.dir, **kw)
    servers = []
    for port in a.plain:
        servers.append(Server(("127.0.0.1", port), handler))
    for served in a.tls:
        port, cert, key = served.split(",")
        server = Server(("127.0.0.1", int(port)), handler)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(cert, key)
        server.socket = ctx.wrap_socket(server.socket, server_side=True,
                                        do_handshake_on_connect=False)
        servers.append(server)
    for server in servers[1:]:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    servers[0].serve_forever()


if __name__ == "__main__":
    sys.exit(main())
