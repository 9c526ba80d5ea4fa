"""A real SMTP server on loopback for the tests (aiosmtpd).

Writes every message it accepts as N.eml into the folder and each command that reached it (AUTH, MAIL,
RCPT, DATA) as a line of commands.log; prints its port once it listens and runs until its standard
input closes.
  --login      offers AUTH (user anna, password titok) without STARTTLS
  --starttls   offers STARTTLS with a self-signed certificate no client trusts
"""
import argparse
import os
import socket
import ssl
import subprocess
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def log(self, line):
        with open(os.path.join(self.folder, "commands.log"), "a", encoding="utf-8") as log:
            log.write(line + "\n")

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.log("MAIL " + address)
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        self.log("RCPT " + address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as message:
            message.write(envelope.original_content)
        os.rename(path + ".part", path)
        self.log("DATA")
        return "250 Message accepted"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def self_signed_context(folder):
    cert, key = os.path.join(folder, "server.crt"), os.path.join(folder, "server.key")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--login", action="store_true")
    parser.add_argument("--starttls", action="store_true")
    arguments = parser.parse_args()
    handler = Handler(arguments.folder)

    def authenticate(server, session, envelope, mechanism, data):
        handler.log("AUTH " + mechanism)
        return AuthResult(success=isinstance(data, LoginPassword) and data.login == b"anna" and data.password == b"titok")

    options = {}
    if arguments.login:
        options.update(authenticator=authenticate, auth_require_tls=False)
    if arguments.starttls:
        options.update(tls_context=self_signed_context(arguments.folder))
    controller = Controller(handler, hostname="127.0.0.1", port=free_port(), **options)
    controller.start()
    print(controller.port, flush=True)
    sys.stdin.read()
    controller.stop()


main()
