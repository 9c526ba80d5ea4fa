"""Decodes a received message with Python's email module: prints its headers, text and attachments as
JSON and writes each attachment into the folder given."""
import email
import email.policy
import json
import os
import sys

with open(sys.argv[1], "rb") as source:
    message = email.message_from_binary_file(source, policy=email.policy.default)
attachments = []
for part in message.iter_attachments():
    path = os.path.join(sys.argv[2], os.path.basename(part.get_filename()))
    with open(path, "wb") as target:
        target.write(part.get_content())
    attachments.append({"name": part.get_filename(), "type": part.get_content_type(), "path": path})
body = message.get_body(("plain",))
print(json.dumps({
    "headers": {name: str(value) for name, value in message.items()},
    "body": body.get_content() if body else "",
    "attachments": attachments,
}))
