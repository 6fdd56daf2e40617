"""Runs a check of scripts/ on a small tree of its own, made for one case."""
import os
import subprocess
import sys
import tempfile
import textwrap

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def run(check, allowed_list, files, allowed=""):
    """(exit code, output) of scripts/check on a tree of the files (path: code), with allowed as
    its list scripts/allowed_list."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        with open(os.path.join(root, "scripts", allowed_list), "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(allowed))
        for path, code in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(code))
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, check), root], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        return done.returncode, done.stdout
