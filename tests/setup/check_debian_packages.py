#!/usr/bin/env python3
"""Checks that set-up installs everything a build uses.

Every system header that a build's compilations read (ninja's record of them) and every library its
link commands name is looked up with dpkg; the package that owns it must be one that
scripts/debian-packages.txt lists, or one of what those depend on. A package that is merely
present on this machine does not count.

    check_debian_packages.py BUILD_DIR PACKAGE_LIST

Exits 0 when all is covered, 1 with the uncovered files and their packages, 77 when the build was
not made with ninja (nothing to read).
"""
import os
import re
import subprocess
import sys

SKIP = 77


def read_package_list(path):
    with open(path) as f:
        lines = (line.split("#", 1)[0].strip() for line in f)
        return {line for line in lines if line}


def ninja(build_dir, *tool):
    return subprocess.run(["ninja", "-C", build_dir, "-t", *tool],
                          check=True, capture_output=True, text=True).stdout


def headers_read(build_dir):
    """The system headers the build's compilations read, from ninja's dependency log."""
    headers = set()
    for line in ninja(build_dir, "deps").splitlines():
        if line.startswith(" ") and line.strip().startswith("/usr/"):
            path = line.strip()
            # JUCE's module sources come from trixie through set-up itself, not from this list.
            if not path.startswith("/usr/share/juce/"):
                headers.add(os.path.normpath(path))
    return headers


def libraries_linked(build_dir):
    """The system libraries the link commands name, as files (-lfoo is looked up as the linker does)."""
    libraries = set()
    for command in ninja(build_dir, "commands").splitlines():
        if " -o " not in command or " -c " in command:
            continue
        for token in command.split():
            if token.startswith("/usr/lib") and re.search(r"\.(so|a)(\.[0-9.]+)?$", token):
                libraries.add(os.path.normpath(token))
            elif token.startswith("-l") and token not in ("-ldl", "-lrt", "-lpthread", "-lm"):
                for folder in ("/usr/lib/x86_64-linux-gnu", "/usr/lib"):
                    for suffix in (".so", ".a"):
                        candidate = f"{folder}/lib{token[2:]}{suffix}"
                        if os.path.exists(candidate):
                            libraries.add(candidate)
    return libraries


def owners(paths):
    """The package that owns each path. dpkg knows a file by the name its package installed it
    under, which on a merged /usr may be the one without /usr."""
    result = {}
    names = {path: path for path in paths}
    names.update({path[len("/usr"):]: path for path in paths if path.startswith("/usr/lib/")})
    query = subprocess.run(["dpkg-query", "-S", *sorted(names)], capture_output=True, text=True)
    for line in query.stdout.splitlines():
        packages, _, name = line.partition(": ")
        if name in names:
            result.setdefault(names[name], set()).update(p.strip().split(":")[0] for p in packages.split(","))
    return result


def installed_dependencies():
    """Every installed package with the packages its Depends and Pre-Depends name (alternatives included)."""
    fields = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\n"],
                            check=True, capture_output=True, text=True).stdout
    depends, providers = {}, {}
    for line in fields.splitlines():
        package, provides, needs = line.split("\t")
        names = re.findall(r"([a-z0-9][a-z0-9+.-]+)(?::[a-z0-9]+)?(?:\s*\([^)]*\))?", needs)
        depends[package] = set(names)
        for provided in re.findall(r"([a-z0-9][a-z0-9+.-]+)", re.sub(r"\([^)]*\)", "", provides)):
            providers.setdefault(provided, set()).add(package)
    return depends, providers


def closure(roots, depends, providers):
    seen, pending = set(), list(roots)
    while pending:
        package = pending.pop()
        if package in seen:
            continue
        seen.add(package)
        for needed in depends.get(package, ()):
            pending.append(needed)
            pending.extend(providers.get(needed, ()))
    return seen


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build_dir, package_list = sys.argv[1:]
    if not os.path.exists(os.path.join(build_dir, "build.ninja")):
        print(f"{build_dir} was not built with ninja; nothing to check")
        return SKIP

    files = headers_read(build_dir) | libraries_linked(build_dir)
    found = owners(files)
    depends, providers = installed_dependencies()
    covered = closure(read_package_list(package_list), depends, providers)

    unowned = sorted(files - found.keys())
    uncovered = sorted((path, sorted(packages)) for path, packages in found.items() if not packages & covered)
    for path in unowned:
        print(f"no package owns {path}")
    for path, packages in uncovered:
        print(f"{path} comes from {', '.join(packages)}, which set-up does not install")

    print(f"{len(files)} system headers and libraries, from {len(set().union(*found.values()))} packages")
    return 1 if unowned or uncovered else 0


if __name__ == "__main__":
    sys.exit(main())
