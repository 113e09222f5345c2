"""Signs in at bubbles-server's development provider with Authlib, a standard OpenID Connect client:
discovery, authorization-code flow with PKCE S256 and a loopback redirect, and the id token checked
against the provider's published keys. Prints the tokens as JSON for the calling test."""
import json
import sys

import requests
from authlib.common.security import generate_token
from authlib.integrations.requests_client import OAuth2Session
from authlib.jose import JsonWebKey, jwt
from authlib.oidc.core import CodeIDToken

issuer = sys.argv[1]
meta = requests.get(issuer + "/.well-known/openid-configuration", timeout=10).json()
assert meta["issuer"] == issuer, meta

client = OAuth2Session(
    "bubbles-desktop",
    redirect_uri="http://127.0.0.1:53682/callback",
    scope="openid email profile",
    code_challenge_method="S256",
    token_endpoint_auth_method="none",
)
verifier = generate_token(48)
nonce = generate_token(20)
url, state = client.create_authorization_url(meta["authorization_endpoint"], code_verifier=verifier, nonce=nonce)

# The browser's step: the test user consents at once and is sent back to the loopback redirect.
answer = requests.get(url, allow_redirects=False, timeout=10)
assert answer.status_code == 302, answer.text
token = client.fetch_token(
    meta["token_endpoint"], authorization_response=answer.headers["Location"], code_verifier=verifier
)

keys = JsonWebKey.import_key_set(requests.get(meta["jwks_uri"], timeout=10).json())
claims = jwt.decode(
    token["id_token"],
    keys,
    claims_cls=CodeIDToken,
    claims_options={"iss": {"essential": True, "value": issuer}},
    claims_params={"nonce": nonce, "client_id": "bubbles-desktop"},
)
claims.validate(leeway=60)
assert jwt.decode(token["id_token"], keys).header["alg"] == "RS256"

userinfo = client.get(meta["userinfo_endpoint"], timeout=10).json()
assert userinfo["sub"] == claims["sub"], userinfo

print(json.dumps({"sub": claims["sub"], "email": claims["email"], "name": claims["name"],
                  "nonce": nonce, "id_token": token["id_token"], "access_token": token["access_token"]}))
