#!/usr/bin/env python3
"""Writes the seed corpus of the state-chunk fuzzer: chunks as the plug-in saves them, and one of
each kind that must be refused. The processor tests restore every seed: those named "valid-..."
must change parameters, every other one must change nothing. Run it again after changing a seed:
tests/fuzz/make-corpus.py"""

import pathlib
import re
import struct

ROOT = pathlib.Path(__file__).resolve().parents[2]
LIMIT = int(re.search(r"kMaxStateChunkBytes = (\d+);", (ROOT / "plugin/StateChunkLimits.h").read_text()).group(1))

MAGIC = b"VC2!"
HEADER = '<?xml version="1.0" encoding="UTF-8"?> '

# The defaults, written exactly as a fresh processor saves them.
DEFAULTS = [
    ("age", "50.0"), ("hiss", "15.0"), ("hissAge", "0.0"), ("hissTone", "70.0"),
    ("mix", "100.0"), ("noiseEnabled", "1.0"), ("noiseMode", "0.0"), ("output", "0.0"),
    ("wowDepth", "35.0"), ("wowDrift", "0.0"), ("wowRate", "1.200000047683716"),
]

CHANGED = [
    ("age", "83.30000305175781"), ("hiss", "62.5"), ("hissAge", "41.0"), ("hissTone", "12.0"),
    ("mix", "27.70000076293945"), ("noiseEnabled", "0.0"), ("noiseMode", "1.0"), ("output", "-17.5"),
    ("wowDepth", "99.90000152587891"), ("wowDrift", "3.0"), ("wowRate", "7.369999885559082"),
]


def parameters(pairs, root="PARAMETERS"):
    children = "".join(f'<PARAM id="{pid}" value="{value}"/>' for pid, value in pairs)
    return f"{HEADER}<{root}>{children}</{root}>"


def chunk(text, length=None, magic=MAGIC, trailing_zero=True):
    data = text.encode("utf-8") if isinstance(text, str) else text
    length = len(data) if length is None else length
    return magic + struct.pack("<I", length & 0xFFFFFFFF) + data + (b"\0" if trailing_zero else b"")


def chunk_of_size(size, pairs):
    """Every parameter of pairs, then a child the plug-in does not know, long enough for the chunk
    to take exactly size bytes."""
    start, end = parameters(pairs).rsplit("</", 1)
    start += '<NOTE v="'
    end = '"/></' + end
    return chunk(start + "x" * (size - 9 - len(start) - len(end)) + end)


BYPASS_ON = b"JUCEPrivateData\0" + b"\x01\x01" + b"Bypass\0" + b"\x01\x01\x02" + b"\x00"


def with_trailer(blob, recorded_size=None, data=BYPASS_ON):
    """blob followed by the trailer JUCE's wrapper appends (its data: Bypass on, unless given),
    recording recorded_size as the data's size instead of the real one when given."""
    size = len(data) if recorded_size is None else recorded_size(blob, data)
    return blob + bytes(8) + data + struct.pack("<Q", size & 0xFFFFFFFFFFFFFFFF) + b"JUCEPrivateData"


SEEDS = {
    # Chunks that restore.
    "valid-defaults": chunk(parameters(DEFAULTS)),
    "valid-every-value-changed": chunk(parameters(CHANGED)),
    "valid-some-parameters": chunk(parameters([("output", "-3.0"), ("noiseMode", "1.0")])),
    "valid-lower-case-root": chunk(parameters([("hiss", "55.0")], root="parameters")),
    "valid-out-of-range-and-unknown": chunk(parameters([("output", "99"), ("wowRate", "-4"), ("warp", "3")])),
    "valid-child-without-value": chunk(f'{HEADER}<PARAMETERS><PARAM id="wowDepth"/></PARAMETERS>'),
    "valid-at-the-size-limit": chunk_of_size(LIMIT, CHANGED),
    "valid-length-beyond-data": chunk(parameters([("age", "20.0")]), length=100000, trailing_zero=False),
    "valid-exponents-too-long-for-an-int": chunk(
        parameters([("wowRate", "7.1e3999885559082"), ("age", "5e-99999999999")])),
    "valid-instruction-before-the-root": chunk(
        f'{HEADER}<?xml-stylesheet type="text/xsl" href="s.xsl"?><!-- saved --><PARAMETERS>'
        '<PARAM id="mix" value="61.0"/></PARAMETERS>'),
    "valid-comments-instructions-and-references": chunk(
        f'{HEADER}<PARAMETERS><!-- <?p?>u --><PARAM id="hissTone" value="44.0"/>'
        '<NOTE id="n" value="&amp;&lt;&#xE9;&#128;"><?p?><x/></NOTE></PARAMETERS>'),
    # A host's whole chunk: the processor reads its part; the trailer is the wrapper's.
    "valid-with-the-hosts-trailer": with_trailer(chunk(parameters(CHANGED))),
    # Through the wrapper, a trailer whose size does not fit makes it ignore the whole chunk.
    "valid-blob-trailer-size-one-more-than-fits": with_trailer(
        chunk(parameters(CHANGED)), lambda blob, data: len(blob) + len(data) + 1),
    "valid-blob-trailer-size-bit-40-set": with_trailer(
        chunk(parameters(CHANGED)), lambda blob, data: len(data) | 1 << 40),
    # ... and so does data that JUCE's reader of it would trust: a child count near 2^31.
    "valid-blob-trailer-data-child-count-near-2-to-the-31": with_trailer(
        chunk(parameters(CHANGED)), data=b"JUCEPrivateData\0" + b"\x00" + b"\x04\xa8\x6c\x6c\x6c"),
    # Chunks that must change nothing.
    "short-eight-bytes": chunk(parameters(DEFAULTS))[:8],
    "short-three-bytes": b"VC2",
    "wrong-magic": chunk(parameters(DEFAULTS), magic=b"VC3!"),
    "length-zero": chunk(parameters(DEFAULTS), length=0),
    "length-top-bit-set": chunk(parameters(DEFAULTS), length=0x80000000 | 200),
    "malformed-xml": chunk(f'{HEADER}<PARAMETERS><PARAM id="age" value="99/></PARAMETERS>'),
    "not-xml": chunk("hello"),
    "wrong-root-tag": chunk(parameters(CHANGED, root="STATE")),
    "one-byte-over-the-size-limit": chunk_of_size(LIMIT + 1, CHANGED),
    # Text that JUCE's XML reader cannot take safely, refused before it reads it.
    "not-utf8": chunk(parameters([("age", "80"), ("n", "x")]).encode().replace(b'"x"', b'"\xc3"')),
    "instruction-then-text": chunk(f'{HEADER}<PARAMETERS><PARAM id="age" value="80"/><?p?>u</PARAMETERS>'),
    "document-type": chunk(f'{HEADER}<!DOCTYPE p [<!ENTITY a "aa"><!ENTITY b "&a;&a;">]>'
                           '<PARAMETERS><PARAM id="age" value="&b;"/></PARAMETERS>'),
    "reference-cut-short-at-the-end": chunk(f'{HEADER}<PARAMETERS><PARAM id="age" value="80"/><PARAM id="n" value="&#x41'),
    "reference-beyond-unicode": chunk(f'{HEADER}<PARAMETERS><PARAM id="age" value="&#x110000;"/></PARAMETERS>'),
    "unknown-entity": chunk(f'{HEADER}<PARAMETERS><PARAM id="age" value="&x" n="; &#x41"/></PARAMETERS>'),
    "less-than-in-a-tag": chunk(f'{HEADER}<PARAMETERS <!-- " -->><?p?>u"><PARAM id="age" value="80"/></PARAMETERS>'),
    "declaration-not-at-the-start": chunk(" " + parameters([("age", "80")])),
    "deep-nesting": chunk(f'{HEADER}<PARAMETERS>' + "<a>" * 255 + "</a>" * 255 + '<PARAM id="age" value="80"/></PARAMETERS>'),
}

corpus = pathlib.Path(__file__).resolve().parent / "corpus"
corpus.mkdir(exist_ok=True)

for name, data in SEEDS.items():
    (corpus / f"{name}.bin").write_bytes(data)
