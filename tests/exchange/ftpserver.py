#!/usr/bin/python3
"""A throw-away FTP server on the loopback interface for the transfer tests.

Usage: ftpserver.py ROOT USER PASSWORD COMMANDLOG [--tls CERTFILE]

Serves ROOT to one account (read and write) on 127.0.0.1 at a free port,
prints "PORT <n>" on a line of its own once it listens, and runs until it is
stopped or its standard input closes. The name of every command it receives
(never its argument) is appended to COMMANDLOG. With --tls it offers explicit
TLS (AUTH TLS) with the certificate and key in CERTFILE, made on the spot.
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(path):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(1)
    cert.gmtime_adj_notBefore(0)
    cert.gmtime_adj_notAfter(3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.sign(key, "sha256")
    with open(path, "wb") as f:
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))


def main():
    root, user, password, command_log = sys.argv[1:5]
    tls = len(sys.argv) > 6 and sys.argv[5] == "--tls"

    base = FTPHandler
    if tls:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler
        make_certificate(sys.argv[6])

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            with open(command_log, "a") as log:
                log.write(cmd + "\n")
            return super().pre_process_command(line, cmd, arg)

    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.auth_failed_timeout = 0.1  # refuse at once, the tests need no delay
    if tls:
        Handler.certfile = sys.argv[6]
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
