#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: valid states, a factory preset and broken variants.

The seeds are committed; run this again only to change them. Every seed is small so the fuzzer
spends its time mutating, not parsing.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>'
CURVE_NAMES = ["startPointX", "startPointY", "control1X", "control1Y",
               "control2X", "control2Y", "endPointX", "endPointY"]


def number(value):
    return repr(float(value)) if isinstance(value, (int, float)) else value


def curve_tree(values, version="1", drop=()):
    attributes = "".join(f' {name}="{number(v)}"' for name, v in zip(CURVE_NAMES, values) if name not in drop)
    return f'<CurveTree version="{version}"{attributes}/>'


def fadeout_tree(fade, version="1"):
    return f'<FadeoutTree version="{version}" shouldFadeOut="{fade}"/>'


def preset_tree(dirty, name, version="1"):
    return f'<PresetTree version="{version}" isPresetDirty="{dirty}" presetName="{name}"/>'


def internal_state(curve, fade="1", dirty="0", name="Default Preset", version="1"):
    return (f'<InternalState version="{version}">' + curve_tree(curve, version)
            + fadeout_tree(fade, version) + preset_tree(dirty, name, version) + '</InternalState>')


def plugin_state(internal, version="1", parameter=True, internal_first=False):
    parameter_state = f'<ParameterState version="{version}"/>' if parameter else ""
    children = internal + parameter_state if internal_first else parameter_state + internal
    return f'<PLUGINSTATE version="{version}">{children}</PLUGINSTATE>'


def chunk(text, length=None, magic=0x21324356):
    body = text.encode("utf-8")
    return struct.pack("<II", magic, len(body) if length is None else length) + body + b"\0"


DEFAULT_CURVE = [0, 0, 33, 20, 66, 80, 100, 100]
VINYL_CURVE = [0, 0, 59.83828, 19.94819, 26.54986, 59.32642, 71.15903, 100]

default_state = plugin_state(internal_state(DEFAULT_CURVE))
edited_state = plugin_state(internal_state(VINYL_CURVE, fade="0", dirty="1",
                                           name="Live &amp; &quot;loud&quot; &lt;set&gt; &#233;t&#233;"))
odd_numbers_state = plugin_state(internal_state(["nan", "-inf", "1e400", "abc", "", "-0.0", "1e-45", "0x10"]))
overflowing_state = plugin_state(internal_state(["1e4000000000", "-1e-4000000000", " +7.5xyz", "-2147483648",
                                                 "99999999999999999999", "0", "1", "2"], fade="-2147483648",
                                                dirty="4294967296", version="-2147483648"))
version7_state = plugin_state(internal_state(DEFAULT_CURVE, version="7"), version="7")
no_control2x_state = plugin_state(
    '<InternalState version="1">' + curve_tree(VINYL_CURVE, drop=("control2X",)) + fadeout_tree("1")
    + '<PresetTree version="1" presetName="No flag"/></InternalState>')
no_parameter_state = plugin_state(internal_state(DEFAULT_CURVE), parameter=False)


def factory_preset_file(name, curve, fade):
    """A preset file as the preset manager writes it: declaration, CRLF line ends, indented."""
    lines = [DECLARATION, "", '<PLUGINSTATE version="1">', '  <InternalState version="1">',
             "    " + curve_tree(curve), "    " + fadeout_tree(fade), "    " + preset_tree("0", name),
             "  </InternalState>", '  <ParameterState version="1"/>', "</PLUGINSTATE>", ""]
    return "\r\n".join(lines).encode("utf-8")


# Texts that once got past the parser's guards: malformed UTF-8 at the end, a processing
# instruction inside an element, an unfinished character reference, a document type declaration.
unreadable = {
    "utf8-at-end": b'<PLUGINSTATE version="1"><ParameterState version="1"/><InternalState \xff',
    "instruction-in-element": b'<PLUGINSTATE version="1"><?x?>text<ParameterState/><InternalState/></PLUGINSTATE>',
    "hex-reference-at-end": b'<PLUGINSTATE version="1"><ParameterState/><InternalState><Curve&#x1',
    "doctype": b'<!DOCTYPE p [<!ENTITY e "<a>&#x">]><PLUGINSTATE><ParameterState/><InternalState>&e;</InternalState></PLUGINSTATE>',
}


def nested_state(depth):
    """A state whose ParameterState holds a chain of elements, so the text is `depth` levels deep."""
    chain = depth - 2
    return (f'<PLUGINSTATE version="1"><ParameterState version="1">' + "<a>" * chain + "</a>" * chain
            + '</ParameterState>' + internal_state(DEFAULT_CURVE, name="Deep") + '</PLUGINSTATE>')


# Nesting at the reader's limit, one level past it, and far past it (the last one only fits whole
# into the run that takes larger inputs; the others see a deep prefix of it).
deep = {
    "nested-32": nested_state(32).encode(),
    "nested-33": nested_state(33).encode(),
    "nested-6000": nested_state(6000).encode(),
}


def raw_chunk(body):
    return struct.pack("<II", 0x21324356, len(body)) + body + b"\0"


seeds = {
    "StateChunkFuzzer": {
        "default.chunk": chunk(f"{DECLARATION} {default_state}"),
        "edited.chunk": chunk(f"{DECLARATION} {edited_state}"),
        "odd-numbers.chunk": chunk(f"{DECLARATION} {odd_numbers_state}"),
        "version7.chunk": chunk(f"{DECLARATION} {version7_state}"),
        "overflowing-numbers.chunk": chunk(f"{DECLARATION} {overflowing_state}"),
        "missing-properties.chunk": chunk(f"{DECLARATION} {no_control2x_state}"),
        "no-parameter-state.chunk": chunk(f"{DECLARATION} {no_parameter_state}"),
        "truncated.chunk": chunk(f"{DECLARATION} {default_state}")[:120],
        "length-too-long.chunk": chunk(f"{DECLARATION} {default_state}", length=0x7fffffff),
        "length-top-bit.chunk": chunk(f"{DECLARATION} {default_state}", length=0x80000010),
        "length-zero.chunk": chunk(f"{DECLARATION} {default_state}", length=0),
        "wrong-magic.chunk": chunk(f"{DECLARATION} {default_state}", magic=0x12345678),
        "header-only.chunk": struct.pack("<II", 0x21324356, 1),
        "not-xml.chunk": chunk("PLUGINSTATE version=1"),
    },
    "StateTreeFuzzer": {
        "default.xml": default_state.encode(),
        "edited.xml": edited_state.encode(),
        "internal-only.xml": internal_state(VINYL_CURVE, fade="0").encode(),
        "odd-numbers.xml": odd_numbers_state.encode(),
        "overflowing-numbers.xml": overflowing_state.encode(),
        "missing-properties.xml": no_control2x_state.encode(),
        "empty-children.xml": b'<PLUGINSTATE><ParameterState/><InternalState><CurveTree/><FadeoutTree/><PresetTree/></InternalState></PLUGINSTATE>',
        "unclosed.xml": default_state.encode()[:90],
    },
    "PresetFileFuzzer": {
        "Default Preset.preset": factory_preset_file("Default Preset", DEFAULT_CURVE, "1"),
        "Classic Vinyl Platterfall.preset": factory_preset_file("Classic Vinyl Platterfall", VINYL_CURVE, "1"),
        "edited.preset": f"{DECLARATION}\r\n\r\n{edited_state}\r\n".encode(),
        "utf16.preset": ("\ufeff" + DECLARATION.replace("UTF-8", "UTF-16") + default_state).encode("utf-16-le"),
        "no-internal-state.preset": f'{DECLARATION}<PLUGINSTATE version="1"><ParameterState version="1"/></PLUGINSTATE>'.encode(),
        "truncated.preset": factory_preset_file("LA Stopover", [0, 0, 5.66038, 28.23834, 2.42588, 89.89638, 5.66038, 100], "0")[:200],
        "not-xml.preset": b"Rio Sunset\n0 0 100 0 100 0 100 100\n",
        "empty.preset": b"",
    },
}

for name, body in unreadable.items():
    seeds["StateChunkFuzzer"][name + ".chunk"] = raw_chunk(body)
    seeds["StateTreeFuzzer"][name + ".xml"] = body
    seeds["PresetFileFuzzer"][name + ".preset"] = body

for name, body in deep.items():
    seeds["StateChunkFuzzer"][name + ".chunk"] = raw_chunk(DECLARATION.encode() + b" " + body)
    seeds["StateTreeFuzzer"][name + ".xml"] = body
    seeds["PresetFileFuzzer"][name + ".preset"] = DECLARATION.encode() + b"\r\n" + body

# Byte-order marks and UTF-16 as text editors write them, and a name holding characters that XML
# has no room for, written as the framework writes them.
awkward_name = "A&#11;&#7;&#55356;&#65534;&#233;"
seeds["PresetFileFuzzer"]["utf8-mark.preset"] = b"\xef\xbb\xbf" + factory_preset_file("Rio Sunset", [0, 0, 100, 0, 100, 0, 100, 100], "1")
seeds["PresetFileFuzzer"]["utf16-be.preset"] = ("\ufeff" + DECLARATION + default_state).encode("utf-16-be")
seeds["StateChunkFuzzer"]["awkward-name.chunk"] = chunk(f"{DECLARATION} " + plugin_state(internal_state(DEFAULT_CURVE, name=awkward_name)))
seeds["StateTreeFuzzer"]["awkward-name.xml"] = plugin_state(internal_state(DEFAULT_CURVE, name=awkward_name)).encode()

for target, files in seeds.items():
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, content in files.items():
        (folder / name).write_bytes(content)
