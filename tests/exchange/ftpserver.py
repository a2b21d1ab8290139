#!/usr/bin/python3
"""A throw-away FTP server on the loopback interface for the transfer tests.

Usage: ftpserver.py ROOT USER PASSWORD COMMANDLOG [--tls CERTFILE]

Serves ROOT to one account (read and write) on 127.0.0.1 at a free port,
prints "PORT <n>" on a line of its own once it listens, and runs until it is
stopped or its standard input closes. The name of every command it receives
(never its argument) is appended to COMMANDLOG. With --tls it offers explicit
TLS (AUTH TLS) with a certificate for 127.0.0.1 made on the spot: the
certificate goes to CERTFILE (a client can trust it), its key beside it
(CERTFILE.key). Without it the server answers AUTH with an error, as a server
without TLS does.
"""
import logging
import os
import subprocess
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def make_certificate(path):
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path + ".key", "-out", path,
         "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    root, user, password, command_log = sys.argv[1:5]
    tls = len(sys.argv) > 6 and sys.argv[5] == "--tls"

    base = FTPHandler
    if tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        base = TLS_FTPHandler
        make_certificate(sys.argv[6])

        class DataHandler(TLS_DTPHandler):
            # libcurl starts TLS on a data connection as soon as it is made,
            # before the transfer command: the handshake is let through
            # instead of being taken for a client that went away.
            def readable(self):
                return self._ssl_accepting or super().readable()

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
        Handler.dtp_handler = DataHandler
        Handler.certfile = sys.argv[6]
        Handler.keyfile = sys.argv[6] + ".key"
        # A client may resume the control connection's TLS session on the
        # data connection; that needs a session id context.
        Handler.get_ssl_context().set_session_id(b"vorlane-ftp-test")
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
