#!/usr/bin/python3
"""An SMTP server on loopback that keeps what it is sent, for tests and for
trying the program's e-mail by hand. See README.md beside it."""

import argparse
import asyncio
import email
import email.policy
import logging
import os
import re
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


def safe_name(name, fallback):
    """A file name from the message, kept inside the message's folder."""
    name = os.path.basename((name or "").replace("\\", "/"))
    name = re.sub(r"[^A-Za-z0-9._-]", "_", name).lstrip(".")
    return name or fallback


class Sink:
    def __init__(self, folder, refused, delay):
        self.folder = folder
        self.refused = {d.lower() for d in refused}
        self.delay = delay
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        domain = address.rpartition("@")[2].lower()
        if domain in self.refused:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.delay > 0:
            await asyncio.sleep(self.delay)
        # A client that left before the reply has not handed the message over.
        if server.transport is None or server.transport.is_closing():
            return "451 4.3.0 Client gone"
        self.count += 1
        self.write(self.count, session, envelope)
        return "250 OK"

    def write(self, number, session, envelope):
        final = os.path.join(self.folder, "%03d" % number)
        work = final + ".part"
        os.makedirs(os.path.join(work, "attachments"))
        raw = envelope.original_content or b""
        with open(os.path.join(work, "raw.eml"), "wb") as f:
            f.write(raw)
        user = getattr(session, "sink_user", "") if session.authenticated else ""
        with open(os.path.join(work, "envelope.txt"), "w", encoding="utf-8") as f:
            f.write("sender: %s\n" % envelope.mail_from)
            for rcpt in envelope.rcpt_tos:
                f.write("recipient: %s\n" % rcpt)
            f.write("user: %s\n" % user)
        message = email.message_from_bytes(raw, policy=email.policy.default)
        with open(os.path.join(work, "headers.txt"), "w", encoding="utf-8") as f:
            for name, value in message.items():
                f.write("%s: %s\n" % (name, str(value)))
        body = message.get_body(preferencelist=("plain",))
        with open(os.path.join(work, "body.txt"), "w", encoding="utf-8", newline="") as f:
            f.write(body.get_content().replace("\r\n", "\n") if body is not None else "")
        with open(os.path.join(work, "attachments.txt"), "w", encoding="utf-8") as f:
            for index, part in enumerate(message.iter_attachments(), 1):
                name = part.get_filename() or ""
                data = part.get_payload(decode=True) or b""
                stored = "%d-%s" % (index, safe_name(name, "attachment"))
                with open(os.path.join(work, "attachments", stored), "wb") as out:
                    out.write(data)
                f.write("%s\t%s\t%d\t%s\n" % (name, part.get_content_type(), len(data), stored))
        os.rename(work, final)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--folder", required=True, help="where each message is written, one folder each")
    parser.add_argument("--password-env", default="",
                        help="require AUTH with the password held in this environment variable")
    parser.add_argument("--refuse-domain", action="append", default=[],
                        help="answer 550 to recipients of this domain (repeatable)")
    parser.add_argument("--delay", type=float, default=0.0,
                        help="seconds to wait before accepting a message")
    args = parser.parse_args()
    # AUTH without TLS is what a loopback sink is for; its warnings are noise.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)

    password = os.environ.get(args.password_env, "") if args.password_env else ""
    if args.password_env and not password:
        sys.exit("smtpsink: %s is empty" % args.password_env)
    os.makedirs(args.folder, exist_ok=True)
    auth_log = os.path.join(args.folder, "auth.txt")

    def authenticate(server, session, envelope, mechanism, auth_data):
        login = auth_data.login.decode("utf-8", "replace")
        accepted = auth_data.password.decode("utf-8", "replace") == password
        # The user name only: the sink keeps no secret.
        with open(auth_log, "a", encoding="utf-8") as f:
            f.write("%s %s\n" % (login, "accepted" if accepted else "refused"))
        if accepted:
            session.sink_user = login
        return AuthResult(success=accepted)

    sink = Sink(args.folder, args.refuse_domain, args.delay)

    def factory():
        if password:
            return SMTP(sink, authenticator=authenticate, auth_required=True, auth_require_tls=False)
        return SMTP(sink)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print(server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
