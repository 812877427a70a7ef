#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into tests/fuzz/corpus/.

Each seed is a real-looking input in the form its target reads (see the
opening comment of each target's .cpp). Run it again after changing a
target's input form; the files it writes are kept in git.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
ART = HERE.parent.parent / "art"


def lines(*texts, end=b"\r\n"):
    return b"".join(t.encode("latin-1") + end for t in texts)


def piece(data):
    return struct.pack("<H", len(data)) + data


def batter(name, hitter_type, speed, singles=0, doubles=0, homers=0, at_bats=0, rbi=0):
    hits = singles + doubles + homers
    average = hits / at_bats if hits and at_bats else 0.0
    return (name.encode().ljust(18, b" ") + struct.pack("<f", average) +
            struct.pack("<8h", hitter_type, speed, singles, doubles, 0, homers,
                        at_bats, rbi))


def pitcher(name, starter, endurance, cnt, era=0.0):
    return (name.encode().ljust(18, b" ") +
            struct.pack("<14h", 2, 1, 1 if starter else 2, endurance,
                        3 if starter else 1, 5, cnt, 0, 40, 35, 12, 15, 30, 3) +
            struct.pack("<f", era) + struct.pack("<2h", 0, 1))


def user(name, base, wins=0, losses=0):
    return name.encode().ljust(25, b" ") + struct.pack("<i2h", base, wins, losses)


def club(first_names, seed=0):
    return b"".join(batter(n, (k + seed) % 7 + 1, k % 2 + 1, 20 + k, 5, k, 90 + k, 12)
                    for k, n in enumerate(first_names))


BATTERS = ["Loop Johnson", "Byte Baker", "Chip Ruiz", "Stack Moore", "Null Ortiz",
           "Heap Walker", "Ram Kowalski", "Rom Garcia", "Bit Tanaka"]
PITCHERS = ["Lefty Grove", "Cy Early", "Dizzy Dean", "Red Ruffin", "Sal Magee",
            "Joe Wood", "Ace Hardy", "Kid Nichols", "Old Hoss"]


def staff():
    return b"".join(pitcher(n, k < 4, 6 if k < 4 else 3, 6, 3.25 if k < 4 else 0.0)
                    for k, n in enumerate(PITCHERS))


def pcboard():
    record = bytearray(b" " * 127)
    record[0] = 0
    record[11] = ord("Y")
    record[18:23] = b"9600 "
    record[84:100] = b"MARY JANE WATSON"
    record[109:111] = struct.pack("<h", 300)
    record[125] = ord("1")
    return bytes(record)


def drop_files():
    filler = ["filler %d" % n for n in range(7, 28)]
    chain = ["x"] * 21
    chain[2], chain[13], chain[15], chain[19], chain[20] = (
        "PETER PARKER", "1", "2700.4", "14400", "2")
    return {
        "dorinfo": b"\x00" + lines("THE BALLPARK BBS", "SAM", "SYSOP", "COM2",
                                   "2400 BAUD,N,8,1", "0", "JOHN", "o'BRIEN",
                                   "SPRINGFIELD, IL", "1", "100", "45"),
        "door_sys": b"\x01" + lines("COM2:", "19200", "8", "1", "19200", "Y", "Y", "Y",
                                    "Y", "JANE DOE", "AUSTIN, TX", "555-1234",
                                    "555-9876", "SECRET", "30", "12", "01/02/94",
                                    "2700", "45", "GR", "23", "Y"),
        "info_bbs": b"\x02" + lines("AL BUNDY", "2400", "1", "x", "FALSE", "x", "30",
                                    "TRUE", end=b"\n"),
        "callinfo": b"\x03" + lines("BOB SMITH", "4", "x", "x", "60", "COLOR",
                                    *filler, "REMOTE", "COM1"),
        "sfdoors": b"\x04" + lines("1", "SUE STORM", "x", "x", "9600", "3", "25", "x",
                                   "x", "TRUE"),
        "chain_txt": b"\x05" + lines(*chain, end=b"\n"),
        "pcboard": b"\x06" + pcboard(),
        "door32": b"\x07" + lines("2", "7", "38400", "The Ballpark", "12",
                                  "Peter Parker", "SPIDEY", "100", "55", "1", "3"),
        "short_dorinfo": b"\x00" + lines("BBS", "SAM", "SYSOP", "COM1") + b"\x1a",
    }


def telnet_steps(*steps):
    """(action, bytes) pairs: 0 nothing, 1 read all, 2 read one, 3 flush."""
    out = b""
    for action, data in steps:
        for start in range(0, len(data), 64):
            chunk = data[start:start + 64]
            out += bytes([(action << 6) | (len(chunk) - 1)]) + chunk
    return out


def telnet_input():
    negotiation = b"\xff\xfd\x01\xff\xfd\x03\xff\xfb\x18\xff\xfb\x1f\xff\xfd\x00"
    naws = b"\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"
    ttype = b"\xff\xfa\x18\x00xterm\xff\xf0"
    return {
        "client_opens": b"\x00" + telnet_steps((0, negotiation), (1, naws + b"P\r\x00")),
        "keys_split": b"\x00" + telnet_steps((0, b"\xff"), (0, b"\xfd"), (1, b"\x01Q"),
                                             (2, b"y\r"), (1, b"\n")),
        "subneg_split": b"\x00" + telnet_steps((0, ttype[:5]), (0, ttype[5:]),
                                               (1, b"B\xff\xff\r\n")),
        "xon_xoff": b"\x01" + telnet_steps((0, b"\x13AB\x11C"), (1, b"D" * 40),
                                           (3, b"E"), (1, b"F")),
        "raw_line": b"\x04" + telnet_steps((1, b"raw \xff\xfd bytes\r")),
        "utf8_keys": b"\x08" + telnet_steps((0, negotiation), (1, "é½░".encode()),
                                            (1, b"\xc3"), (1, b"\xa9x")),
        "flood": b"\x03" + telnet_steps((0, b"N" * 900), (1, b"\r")),
        "cursor_keys": b"\x00" + telnet_steps((0, b"\x1b"), (0, b"["), (1, b"B\x1bOA"),
                                              (2, b"\x1b[1;5C2"), (1, b"\x1b[13~x")),
        "hostile_reports": b"\x10" + telnet_steps(
            (0, b"\x1b[12345678901234567890;1R"), (1, b"\x1b[-5;-3R"),
            (0, b"\x1b[" + b"9" * 200), (1, b";1RP\x1b[10;1R")),
    }


def key_steps(*steps):
    """(delay index 0-7, take keys, bytes) triples."""
    out = b""
    for delay, take, data in steps:
        assert 1 <= len(data) <= 16
        out += bytes([delay | ((len(data) - 1) << 3) | (0x80 if take else 0)]) + data
    return out


def key_decoder():
    return {
        "cursor_keys": key_steps((0, True, b"\x1b[A\x1b[B"), (1, True, b"\x1bOP\x1b[11~")),
        "alt_keys": key_steps((0, False, b"\x1bx"), (2, True, b"\x1br\x1bh\x1b-")),
        "lone_escape": key_steps((0, False, b"\x1b"), (5, True, b"q"), (4, True, b"\x1b[")),
        "split_sequence": key_steps((0, False, b"\x1b["), (3, False, b"1;5"), (1, True, b"C")),
        "utf8_and_controls": key_steps((0, True, "é░".encode() + b"\x7f\n\x00\x80")),
        "linux_console": key_steps((0, True, b"\x1b[[A\x1b[[E\x1b[200~")),
        "long_csi": key_steps((0, True, b"\x1b[" + b"1;" * 7), (1, True, b"1;1;1~")),
    }


def records():
    one_club = club(BATTERS)
    return {
        "one_club": one_club + staff()[:54] + user("Joe Caller", 1, 12, 7),
        "new_players": b"".join(batter(n, 5, 2) for n in BATTERS) + staff()[:54] +
                       user("Jane Doe", 10),
        "zeros": bytes(9 * 38 + 54 + 33),
    }


def record_files():
    teams = club(BATTERS) + club(BATTERS, 3)
    pitchers = staff() + staff()
    users = user("Joe Caller", 1, 12, 7) + user("Mary Jane Watson", 10, 3, 9)
    botnine = b"".join(batter(n, 4, 1, 100, 20, 15, 500, 60) for n in BATTERS)
    return {
        "two_clubs": b"\x01" + piece(users) + piece(teams) + piece(pitchers) + piece(botnine),
        "second_caller": b"\x02" + piece(users) + piece(teams) + piece(pitchers) + piece(botnine),
        "newcomer": b"\x00" + piece(users) + piece(teams) + piece(pitchers) + piece(botnine),
        "fresh_install": b"\x00" + piece(b"") + piece(b"") + piece(b"") + piece(b""),
        "cut_short": b"\x01" + piece(users[:40]) + piece(teams[:200]) + piece(pitchers[:100])
                     + piece(botnine[:300]),
    }


def display_setup(display, ansi, ans_file, keys, hang_up=False):
    """keys: (tenths of a second, key) pairs."""
    how = display | (4 if ansi else 0) | (8 if ans_file else 0)
    out = bytes([how, len(keys) | (0x80 if hang_up else 0)])
    for delay, key in keys:
        out += bytes([delay, ord(key)])
    return out


def display_file():
    art = {name: (ART / name).read_bytes()
           for name in ("BASEBALL.ANS", "BASEBALL.ASC", "BO.ANS", "LL.ASC", "QZBOL.DAT")}
    sauce = art["BO.ANS"] + b"\x1aSAUCE00" + b" " * 121
    return {
        "menu_ans": display_setup(0, True, True, [(5, "x"), (5, "p")]) + art["BASEBALL.ANS"],
        "menu_asc_idle": display_setup(0, False, False, []) + art["BASEBALL.ASC"],
        "screen": display_setup(1, True, True, []) + art["BO.ANS"],
        "screen_sauce": display_setup(1, True, True, [(0, "Q")]) + sauce,
        "bulletin_more": display_setup(2, True, False, [(1, "\r"), (2, "y"), (3, "n")]) +
                         art["QZBOL.DAT"],
        "bulletin_pause": display_setup(2, True, False, [(0, "P"), (200, "x"), (1, "S")]) +
                          art["QZBOL.DAT"],
        "bulletin_no_stop": display_setup(3, True, False, [(0, "s"), (1, "\r")], True) +
                            art["QZBOL.DAT"],
        "leaders_plain": display_setup(1, False, False, [(0, "L")]) + art["LL.ASC"],
    }


def command_line():
    def words(*ws):
        return b"".join(w.encode() + b"\x00" for w in ws)
    return {
        "door_sys": words("/bbs/node1/DOOR.SYS"),
        "socket": words("--socket", "5", "/bbs/node2/door32.sys"),
        "stdio_video": words("--stdio", "C:\\VIDEO\\DORINFO1.DEF"),
        "device": words("--device=/dev/ttyUSB0", "--utf8", "chain.txt"),
        "help": words("--help"),
        "end_of_options": words("--", "--odd name", "  SFDOORS.DAT"),
        "bad_option": words("--socket=x1", "DOOR.SYS"),
        "local": b"",
    }


def comm_settings():
    return {
        "default": b"0\r\n0\r\n",
        "xon_xoff": b"1\n4\n",
        "blanks": b"   2\r\n  0",
        "out_of_range": b"-1\n99999\n",
    }


def game_settings():
    return {
        "on": b"pitching = yes\n",
        "faults": b"# the board's game settings\r\n\r\nPITCHING = no   # as before\r\n"
                  b"pitching = maybe\r\nbatting\r\n",
    }


def crc32_line(body):
    import zlib
    return body + b"crc32: %08x\n" % zlib.crc32(body)


def league_text():
    packet = (b"ballgame standings 1\nleague: QZ World League\nfrom: 1:234/5\n"
              b"to: 1:234/6\nboard: Byte Street BBS\nsequence: 42\n"
              b"time: 2026-12-24T05:40:00Z\nclubs: 2\n"
              b"club: 12 3 310 85 14 6 40 Joe Caller\nclub: 9 6 290 71 10 2 33 Ann Other\n")
    store = (b"ballgame league 1\nsent: 7\nboards: 1\nboard: 1:234/6\nname: Night Owl BBS\n"
             b"sequence: 42\ntime: 2026-12-24T05:40:00Z\nclubs: 1\n"
             b"club: 12 3 310 85 14 6 40 Joe Caller\n")
    return {
        "packet": crc32_line(packet),
        "packet_cut": crc32_line(packet)[:150],
        "packet_signed": crc32_line(
            b"ballgame standings 2\nleague: QZ World League\nleague-id: 5be0c2f3a4d19e07\n"
            b"from: 1:234/5\nboard: Byte Street BBS\nepoch: 1\nsequence: 17\npart: 1/2\n"
            b"time: 2026-12-24T05:40:00Z\nbase: 16\nclubs: 1\n"
            b"club: 12 3 310 85 14 6 40 Joe Caller\nsignature: " + b"A" * 86 + b"==" + b"\n"),
        "league_dat": crc32_line(store),
        "league_dat_epoch": crc32_line(store.replace(b"sequence: 42\n", b"sequence: 42\nepoch: 3\n")),
        "config": (b"board = Byte Street BBS  # name\naddress = 1:234/5\nleague = QZ\n"
                   b"outbound = out\ninbound = in\npeer = 1:234/6 Night Owl BBS\n"),
        "config_bad": b"address = 1:234\npeer 1:2/3\n",
    }


def league_club(owner, wins, losses, at_bats, hits, doubles, homers, rbi):
    name = owner.encode()
    return (bytes([len(name)]) + name.ljust(25, b"\0") +
            struct.pack("<7h", wins, losses, at_bats, hits, doubles, homers, rbi))


def board_file(zone, net, node, sequence, time, clubs):
    import zlib
    records = b"".join(league_club(*c) for c in clubs)
    by_wins = sorted(clubs, key=lambda c: (-c[1], c[2], c[0]))
    by_average = sorted(clubs, key=lambda c: (-(c[4] / c[3] if c[3] and c[4] > 0 else 0),
                                              -c[3], c[0]))
    best = b"".join(league_club(*c) for c in by_wins + by_average)
    header = (b"QZLBOARD" + struct.pack("<HHHH", 1, 64, 40, 0) +
              struct.pack("<HHHH", zone, net, node, 0) + struct.pack("<qqI", sequence, time, len(clubs)) +
              struct.pack("<HHII", len(clubs), len(clubs), zlib.crc32(best), zlib.crc32(records)) +
              b"\0" * 4)
    header += struct.pack("<I", zlib.crc32(header))
    return header + records + best, zlib.crc32(records)


def league_index(sent, next_file, boards):
    import zlib
    data = (b"QZLEAGUE" + struct.pack("<HHHH", 2, 48, 112, 0) +
            struct.pack("<qqI", sent, next_file, len(boards)) + b"\0" * 12)
    for (zone, net, node, sequence, time, number, clubs, crc, wins, losses, name, epoch) in boards:
        entry = (struct.pack("<HHHH", zone, net, node, 0) +
                 struct.pack("<qqqIIqq", sequence, time, number, clubs, crc, wins, losses) +
                 bytes([len(name)]) + name.encode().ljust(40, b"\0")).ljust(100, b"\0")
        data += (entry + struct.pack("<q", epoch)).ljust(112, b"\0")
    return data + struct.pack("<I", zlib.crc32(data))


def league_table():
    clubs = [("Joe Caller", 12, 3, 310, 85, 14, 6, 40), ("Ann Other", 9, 6, 290, 71, 10, 2, 33),
             ("Owl One", 12, 3, 300, 90, 1, 0, 5)]
    board, crc = board_file(1, 234, 6, 42, 1798090000, clubs)
    wins, losses = sum(c[1] for c in clubs), sum(c[2] for c in clubs)
    index = league_index(1798091002, 3, [(1, 234, 6, 42, 1798090000, 1, 3, crc, wins, losses,
                                          "Night Owl BBS", 2),
                                         (1, 234, 7, 5, 1798000000, 2, 0, 0, 0, 0, "Third Base", 0)])
    return {
        "index": index,
        "index_cut": index[:-9],
        "board": board,
        "board_cut": board[:-30],
        "board_empty": board_file(2, 5, 0, 1, 0, [])[0],
    }


def challenge_text():
    names = ["Ada Bytes", "Bit Barker", "Cy Cache", "Dee Debug", "Ed Endian", "Flo Float",
             "Gus Giga", "Hal Heap", "Ivy Int"]
    roster = b"ballgame roster 1\nboard: 1:234/6\nowner: Ann Other\n" + b"".join(
        b"batter: %d %d 100 20 5 1 %d %d %s\n" % (k % 7 + 1, k % 2 + 1, k, 15 + k, n.encode())
        for k, n in enumerate(names))
    # The home club wins 2-1 after the top of the ninth: 17 half-innings.
    innings = [1, 2] + [0] * 15
    home = [b"home batter: 4 0 0 0 1 2 Sam Slugger\n"] + [
        b"home batter: 3 0 0 0 0 0 Home %d\n" % k for k in range(2, 9)] + [
        b"home batter: 0 0 0 0 0 0 Home 9\n"]
    visitors = [b"visitors batter: 4 1 0 0 0 1 Ada Bytes\n"] + [
        b"visitors batter: 3 0 0 0 0 0 %s\n" % n.encode() for n in names[1:]]
    result = (b"ballgame result 1\nid: 42\ntime: 2026-12-24T05:52:40Z\nending: played\n"
              b"home: 1:234/5 Joe Caller\nboard: Byte Street BBS\nvisitors: 1:234/6 Ann Other\n"
              b"runs: 1 2\ninnings: 17 " + b" ".join(b"%d" % r for r in innings) + b"\n" +
              b"".join(home) + b"".join(visitors))
    book = (b"ballgame challenges 1\nclubs: 1\nclub: 2 1 Ann Other\nresults: 1\n"
            b"result: 1:234/5 42 1798091002 Ann Other\nnotes: 1\n"
            b"note: 1798091002 0 1 2 1:234/5 Ann Other\tJoe Caller\tByte Street BBS\n"
            b"callers: 1\ncaller: 2026-12-24 1 Ann Other\ntargets: 1\n"
            b"target: 2026-12-24 1 1:234/5 Joe Caller\nlast id: 1798091002000\n")
    # The second form's result lines carry the game's time and its day.
    book2 = book.replace(b"ballgame challenges 1", b"ballgame challenges 2").replace(
        b"result: 1:234/5 42 1798091002 Ann Other",
        b"result: 1:234/5 42 1798091002 1798090000 20811 Ann Other")
    return {
        "roster": crc32_line(roster),
        "result": crc32_line(result),
        "result_cut": crc32_line(result)[:200],
        "challeng_dat": crc32_line(book),
        "challeng_dat2": crc32_line(book2),
    }


def league_mail():
    key = "ab" * 32
    node_list = (b"ballgame node list 1\nleague: QZ World League\nleague-id: 5be0c2f3a4d19e07\n"
                 b"coordinator: 1:1/1\nversion: 3\ntime: 2026-12-24T05:40:00Z\nboards: 3\n" +
                 ("node: 1:1/1 - 1 %s League Office\nnode: 1:1/2 - 1 %s East Hub\n"
                  "node: 1:1/4 1:1/2 2 %s Byte Street BBS\n" % (key, key, key)).encode() +
                 b"removed: 1\ngone: 1:1/9\nsignature: " + b"A" * 86 + b"==" + b"\n")
    join = (b"ballgame join request 1\nleague: QZ World League\nfrom: 1:1/7\n"
            b"board: Late Night BBS\nhub: 1:1/3\nkey: " + key.encode() +
            b"\ntime: 2026-12-24T05:40:00Z\nsignature: " + b"A" * 86 + b"==" + b"\n")
    return {
        "node_list": crc32_line(node_list),
        "node_list_loop": crc32_line(node_list.replace(b"node: 1:1/2 - 1", b"node: 1:1/2 1:1/4 1")),
        "join_request": crc32_line(join),
        "snapshot_request": crc32_line(
            b"ballgame snapshot request 1\nleague-id: 5be0c2f3a4d19e07\nfrom: 1:1/6\n"
            b"for: 1:1/4\ntime: 2026-12-24T05:40:00Z\nsignature: " + b"A" * 86 + b"==" + b"\n"),
    }


def main():
    corpora = {
        "drop_file": drop_files(),
        "telnet_input": telnet_input(),
        "key_decoder": key_decoder(),
        "comm_settings": comm_settings(),
        "game_settings": game_settings(),
        "record_decode": records(),
        "record_file": record_files(),
        "display_file": display_file(),
        "command_line": command_line(),
        "league_text": league_text(),
        "league_table": league_table(),
        "challenge_text": challenge_text(),
        "league_mail": league_mail(),
    }
    for target, seeds in corpora.items():
        folder = HERE / "corpus" / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
