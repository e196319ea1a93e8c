#!/usr/bin/python3
"""A loopback FTPS peer for tests (Debian's python3-pyftpdlib): TLS required
on the control and the data connection, one account, a self-signed
certificate for 127.0.0.1 and localhost made in the served directory.

    ftps_peer.py DIR USER PASSWORD [plain]
("plain": a peer without TLS, to show that a client requiring it refuses) prints "PORT <n> CERT <path>" once it listens on 127.0.0.1, then serves DIR
until it is killed. Every received file lands under DIR/root.
"""
import os
import subprocess
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler


class DataChannel(TLS_DTPHandler):
    """Takes the client's TLS handshake on a data connection that comes
    before the transfer command (curl starts it at once), where pyftpdlib
    would take the early bytes for a hang-up."""

    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        return super().readable()
from pyftpdlib.servers import FTPServer


def main():
    base, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
    root = os.path.join(base, "root")
    os.makedirs(root, exist_ok=True)
    cert = os.path.join(base, "peer.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                    "-keyout", cert, "-out", cert], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    auth = DummyAuthorizer()
    auth.add_user(user, password, root, perm="elradfmwMT")
    plain = len(sys.argv) > 4 and sys.argv[4] == "plain"
    handler = FTPHandler if plain else TLS_FTPHandler
    if not plain:
        handler.certfile = cert
        handler.tls_control_required = True
        handler.tls_data_required = True
        # The client resumes the control connection's TLS session on the data
        # connection, which OpenSSL allows only with a session id context.
        from OpenSSL import SSL
        ctx = SSL.Context(SSL.TLSv1_2_METHOD)
        ctx.use_certificate_chain_file(cert)
        ctx.use_privatekey_file(cert)
        ctx.set_session_id(b"ftps-peer")
        handler.ssl_context = ctx
        handler.dtp_handler = DataChannel
    handler.authorizer = auth
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d CERT %s" % (server.address[1], cert), flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    import logging
    logging.disable(logging.CRITICAL)
    main()
