#!/usr/bin/python3
"""A real SMTP server on loopback for the mail tests.

Run it with Debian's own /usr/bin/python3 (it needs python3-aiosmtpd).

  smtpserver.py --dir DIR --user USER --password PASSWORD
      SMTP with implicit TLS and a login. A certificate for localhost and
      127.0.0.1 is made in DIR (cert.pem, key.pem) unless it is there. Each
      message received is written to DIR as NNN.eml with NNN.json beside it
      (envelope sender, recipients and the user who logged in).
      --cert-names gives the certificate's names (subjectAltName form).
  smtpserver.py --dir DIR --silent
      Accepts connections and never answers.
  smtpserver.py --dir DIR --mute
      Accepts connections, makes the TLS handshake and never answers.

When ready it prints "PORT <number>" on a line of its own.
"""
import argparse
import asyncio
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time
import warnings


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificate(folder, names):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
             "-days", "2", "-subj", "/CN=vorlane-test",
             "-addext", "subjectAltName=" + names],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def silent(args):
    """Accepts and never answers; with --mute the TLS handshake is made first."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    context = None
    if args.mute:
        cert, key = make_certificate(args.dir, args.cert_names)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    held = []

    def handshake(conn):
        try:
            held.append(context.wrap_socket(conn, server_side=True))
        except (OSError, ssl.SSLError):
            pass

    while True:
        conn, _ = listener.accept()
        if context:
            threading.Thread(target=handshake, args=(conn,), daemon=True).start()
        else:
            held.append(conn)  # kept open, never written to


def serve(args):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult, LoginPassword

    # The whole connection is TLS from its first byte, which the library
    # does not see: it would refuse AUTH if told to require TLS for it.
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    cert, key = make_certificate(args.dir, args.cert_names)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    counter = {"n": 0}
    lock = threading.Lock()

    def authenticator(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = (auth_data.login.decode("utf-8", "replace") == args.user
              and auth_data.password.decode("utf-8", "replace") == args.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login.decode("utf-8", "replace"))

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            with lock:
                counter["n"] += 1
                n = counter["n"]
            base = os.path.join(args.dir, "%03d" % n)
            with open(base + ".eml.part", "wb") as f:
                f.write(envelope.original_content or envelope.content)
            with open(base + ".json", "w") as f:
                json.dump({"mail_from": envelope.mail_from,
                           "rcpt_tos": envelope.rcpt_tos,
                           "login": session.auth_data if isinstance(session.auth_data, str) else None}, f)
            os.rename(base + ".eml.part", base + ".eml")
            return "250 Message accepted for delivery"

    port = free_port()
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, ssl_context=context,
                            authenticator=authenticator, auth_required=True,
                            auth_require_tls=False, server_hostname="localhost")
    controller.start()
    print("PORT %d" % port, flush=True)
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--mute", action="store_true")
    parser.add_argument("--cert-names", default="DNS:localhost,IP:127.0.0.1")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    (silent if args.silent or args.mute else serve)(args)


if __name__ == "__main__":
    main()
