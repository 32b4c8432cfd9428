# Test helper: prints, as JSON, what Python's own os-release parser (the one
# behind platform.freedesktop_os_release) makes of the file named on the
# command line. The file is read as UTF-8, with every byte that is not part
# of a valid UTF-8 sequence taken as Latin-1.
import codecs
import json
import platform
import sys

codecs.register_error("latin1fallback", lambda e: (e.object[e.start:e.end].decode("latin-1"), e.end))
with open(sys.argv[1], encoding="utf-8", errors="latin1fallback", newline="") as f:
    print(json.dumps(platform._parse_os_release(f)))
