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

An upload counts as received only when the client closed the data
connection in order (its TLS close, or a plain end of stream); a connection
that was reset (which drops what the server had not read yet) or cut
without the TLS close is answered 426, never 226. A file uploaded under a
name beginning with "cut-" is stored without its last byte and still
answered 226: a server that lost the tail, for the client's own check.
"""
import errno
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
        from OpenSSL import SSL
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        from pyftpdlib.ioloop import RetryError
        base = TLS_FTPHandler
        make_certificate(sys.argv[6])
        disconnected = {errno.ECONNRESET, errno.ENOTCONN, errno.ESHUTDOWN, errno.ECONNABORTED, errno.EPIPE,
                        errno.ETIMEDOUT}

        class DataHandler(TLS_DTPHandler):
            cut_off = False  # the stream ended without the client's TLS close
            tail_lost = False

            # libcurl starts TLS on a data connection as soon as it is made,
            # before the transfer command: the handshake is let through
            # instead of being taken for a client that went away.
            def readable(self):
                return self._ssl_accepting or super().readable()

            # The library takes a reset or a cut stream for the end of the
            # file and answers 226; only the client's TLS close is that end.
            def recv(self, buffer_size):
                try:
                    return self.socket.recv(buffer_size)
                except SSL.WantReadError:
                    self._ssl_want_read = True
                    raise RetryError
                except SSL.WantWriteError:
                    self._ssl_want_write = True
                    raise RetryError
                except SSL.ZeroReturnError:
                    self.handle_close()
                    return b""
                except SSL.SysCallError as err:
                    number, text = err.args
                    if number in disconnected or text == "Unexpected EOF":
                        self.cut_off = True
                        self.handle_close()
                        return b""
                    raise

            def handle_close(self):
                if self.receive and self.cut_off and not self._closed:
                    self.transfer_finished = False
                    self._resp = ("426 The data connection was cut; transfer aborted.", logging.debug)
                    self.close()
                    return
                super().handle_close()

            def close(self):
                if (self.receive and not self._closed and self.file_obj is not None and not self.file_obj.closed
                        and os.path.basename(self.file_obj.name).startswith("cut-") and not self.tail_lost):
                    self.tail_lost = True
                    self.file_obj.flush()
                    self.file_obj.truncate(max(0, self.file_obj.tell() - 1))
                super().close()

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
        context = Handler.get_ssl_context()
        context.set_session_id(b"vorlane-ftp-test")
        # No message after the handshake: TLS 1.3 sends session tickets
        # there, which a client that only writes on the data connection
        # never reads; closing with them unread resets the connection.
        context.set_max_proto_version(SSL.TLS1_2_VERSION)
        context.set_options(SSL.OP_NO_TICKET)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
