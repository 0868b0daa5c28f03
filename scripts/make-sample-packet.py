#!/usr/bin/env python3
"""Writes the sample packet that `make run` opens: a type 2+ packet with a few
dozen echomail and netmail messages in three areas, with kludges, quoting,
tear, origin, SEEN-BY and PATH lines, a long wrapping line, a point address
and a message long enough to page. Usage: make-sample-packet.py OUT.pkt"""

import random
import struct
import sys

HUB = (2, 250, 100, 0)      # the node that made the packet
POINT = (2, 250, 100, 7)    # its point, who receives it
PASSWORD = b"SAMPLE"

AREAS = ["LINUX.GENERAL", "FIDO.TECH", "POINTS.CHAT"]
PEOPLE = [
    ("Alice Kowalski", (2, 250, 14, 0)),
    ("Bogdan Petrov", (2, 463, 68, 0)),
    ("Clara Nunes", (2, 250, 100, 3)),
    ("Dmitri Orlov", (2, 5001, 2, 0)),
    ("Erik Lindqvist", (2, 203, 1, 0)),
    ("Fiona MacLeod", (1, 120, 544, 0)),
    ("Gustav Brenner", (2, 2448, 4000, 12)),
]
SUBJECTS = [
    "Tosser eats my SEEN-BYs", "Re: Point setup with two uplinks", "Nodelist diffs",
    "Re: Packet password mismatch", "Wanted: old BBS door games", "Re: Time zones in TZUTC",
    "Echo rules reminder", "Re: Mailer polls every hour", "Binkp over IPv6",
    "Re: Charset kludges", "Looking for a hub in net 463", "Re: ARJ or ZIP bundles?",
]
PARAGRAPHS = [
    "I moved my system to a new machine last weekend and the tosser started "
    "dropping SEEN-BY lines for the downlinks. Has anyone seen that before?",
    "The packet password has to match on both ends, otherwise the uplink "
    "puts the packet into its bad directory and nobody tells you.",
    "Try polling less often; twice a day is plenty for a point, and the hub "
    "will thank you for it.",
    "My nodelist is three weeks old, so the diffs will not apply. I will "
    "fetch the full list from the file echo tonight.",
    "Keep messages on topic please, and quote only what you answer.",
]
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def addr(a, with_point=True):
    z, n, f, p = a
    s = "%d:%d/%d" % (z, n, f)
    return s + (".%d" % p if p and with_point else "")


def initials(name):
    return "".join(w[0] for w in name.split())


def quote_block(name, text):
    prefix = " %s> " % initials(name)
    words, lines, cur = text.split(), [], ""
    for w in words:
        if len(cur) + len(w) + 1 > 60:
            lines.append(prefix + cur)
            cur = w
        else:
            cur = (cur + " " + w).strip()
    if cur:
        lines.append(prefix + cur)
    return lines


def echo_text(rng, area, msgid_n, author, reply_to, long_message, long_line):
    lines = ["AREA:%s" % area,
             "\x01MSGID: %s %08x" % (addr(author[1]), 0x5A000000 + msgid_n)]
    if reply_to is not None:
        lines.append("\x01REPLY: %s %08x" % (addr(reply_to[1]), 0x5A000000 + msgid_n - 1))
    lines += ["\x01PID: Quill 1.1", "\x01TZUTC: 0100", "\x01CHRS: CP437 2"]
    lines.append("Hello All!")
    lines.append("")
    if reply_to is not None:
        lines += quote_block(reply_to[0], rng.choice(PARAGRAPHS))
        lines.append("")
    for _ in range(rng.randint(1, 3)):
        lines.append(rng.choice(PARAGRAPHS))
        lines.append("")
    if long_line:
        lines.append("This line is deliberately long so that the viewer has to wrap it: " +
                     " ".join("word%02d" % i for i in range(40)) + " and that is all.")
        lines.append("")
    if long_message:
        lines.append("Here is the full log of last night's session, for the record:")
        for i in range(90):
            lines.append("%02d:%02d  poll 2:250/100  %d packets, %d bytes  ok" %
                         (22 + i // 60, i % 60, i % 4, 1200 + 37 * i))
        lines.append("")
    lines.append("Regards, %s" % author[0].split()[0])
    lines.append("")
    lines.append("--- Quill 1.1")
    lines.append(" * Origin: %s's point of view (%s)" % (author[0].split()[0], addr(author[1])))
    lines.append("SEEN-BY: 250/100 14 463/68 5001/2 203/1 2448/4000")
    lines.append("\x01PATH: %d/%d 250/100" % (author[1][1], author[1][2]))
    return lines


def net_text(n, author, to):
    lines = ["\x01INTL %s %s" % (addr(to[1], False), addr(author[1], False))]
    if to[1][3]:
        lines.append("\x01TOPT %d" % to[1][3])
    if author[1][3]:
        lines.append("\x01FMPT %d" % author[1][3])
    lines += ["\x01MSGID: %s %08x" % (addr(author[1]), 0x6B000000 + n),
              "\x01PID: Quill 1.1", "\x01TZUTC: 0200",
              "Hi %s," % to[0].split()[0], "",
              "Your point number is confirmed, and the password is set on my side.",
              "Poll at least once a day; netmail waits on hold for a week.", "",
              "Cheers, %s" % author[0].split()[0], "", "--- Quill 1.1"]
    return lines


def packed_message(orig, dest, attr, date, to_name, from_name, subject, lines):
    head = struct.pack("<HHHHHHH", 2, orig[2], dest[2], orig[1], dest[1], attr, 0)
    date_field = date.encode("ascii")[:19].ljust(20, b"\0")
    body = "\r".join(lines).encode("cp437", "replace") + b"\r"
    return (head + date_field + to_name.encode("cp437")[:35] + b"\0" +
            from_name.encode("cp437")[:35] + b"\0" + subject.encode("cp437")[:71] + b"\0" +
            body + b"\0")


def packet_header():
    orig, dest = HUB, POINT
    capability = 0x0001
    return struct.pack("<HHHHHHHHHHHHBB8sHHHHBBHHHHHI",
                       orig[2], dest[2], 2026, 11, 16, 21, 30, 5, 0, 2,
                       orig[1], dest[1], 0xFE, 1, PASSWORD, orig[0], dest[0],
                       0, ((capability & 0xFF) << 8) | (capability >> 8), 0x00, 24,
                       capability, orig[0], dest[0], orig[3], dest[3], 0)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rng = random.Random(2026)
    out = bytearray(packet_header())
    assert len(out) == 58
    n = 0
    for i in range(36):
        n += 1
        author = PEOPLE[i % len(PEOPLE)]
        day, hour, minute = 1 + i % 28, 8 + i % 12, (i * 7) % 60
        date = "%02d %s 26  %02d:%02d:%02d" % (day, MONTHS[10], hour, minute, (i * 13) % 60)
        if i % 9 == 4:
            to = rng.choice([p for p in PEOPLE if p is not author])
            if i == 13:
                to = ("Point Seven", POINT)
            lines = net_text(n, author, to)
            out += packed_message(author[1], to[1], 0x0101 if i % 2 else 0x0001, date,
                                  to[0], author[0], "Your point setup", lines)
            continue
        area = AREAS[i % len(AREAS)]
        reply_to = PEOPLE[(i + 3) % len(PEOPLE)] if i % 3 else None
        to_name = reply_to[0] if reply_to else "All"
        lines = echo_text(rng, area, n, author, reply_to, i == 7, i in (2, 11))
        out += packed_message(author[1], HUB, 0, date, to_name, author[0],
                              SUBJECTS[i % len(SUBJECTS)], lines)
    out += b"\0\0"
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
