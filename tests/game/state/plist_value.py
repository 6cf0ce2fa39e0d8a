"""Reads one of the game's property-list files with Python's standard plist reader.

count FILE               prints the number of entries (every key and value must be text)
value FILE KEYFILE OUT   writes the Base64-decoded bytes of the value under the key held in KEYFILE
"""
import base64
import plistlib
import sys

with open(sys.argv[2], "rb") as source:
    root = plistlib.load(source)
if not isinstance(root, dict):
    sys.exit("root is not a dictionary")
for key, value in root.items():
    if not isinstance(key, str) or not isinstance(value, str):
        sys.exit("an entry is not text")

if sys.argv[1] == "count":
    print(len(root))
elif sys.argv[1] == "value":
    with open(sys.argv[3]) as key_file:
        key = key_file.read()
    with open(sys.argv[4], "wb") as out:
        out.write(base64.b64decode("".join(root[key].split()), validate=True))
else:
    sys.exit("unknown command")
