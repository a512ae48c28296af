#!/usr/bin/env python3
"""Writes a book of baptisms as the register's CSV export has it, for trying a big import in the
running program: make_baptisms_csv.py COUNT OUT.csv [FIRST] (e.g. 100000 /tmp/chrzty.csv); the act
numbers start at FIRST (1), so a second file can add to a book already imported."""
import csv
import sys
import uuid

COLUMNS = ["ID", "ID Parafii", "Numer Chrztu", "Imię Ochrzczonego", "Nazwisko Ochrzczonego", "Data Chrztu",
           "Miejsce Urodzenia", "Numer Metryki Urodzenia", "Imię Kapłana", "Nazwisko Kapłana", "Tytuł Kapłana",
           "Imię Ojca", "Nazwisko Ojca", "Imię Matki", "Nazwisko Matki", "Nazwisko Panieńskie Matki",
           "Typ Związku Rodziców", "Imię Chrzestnego", "Nazwisko Chrzestnego", "Imię Chrzestnej",
           "Nazwisko Chrzestnej", "Wpisy", "Notatki", "Zesynchronizowane"]
FIRST = ["Jan", "Anna", "Piotr", "Maria", "Tomasz", "Zofia", "Krzysztof", "Małgorzata", "Paweł", "Ewa"]
LAST = ["Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński", "Szymański"]
PLACES = ["Gdańsk", "Sopot", "Gdynia", "Kraków", "Łódź", "Poznań"]


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    first = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    with open(out, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f)
        w.writerow(COLUMNS)
        for i in range(count):
            last = LAST[i % len(LAST)] + str(i % 97)
            year = 1950 + i % 75
            w.writerow([str(uuid.uuid4()), "", f"{i + first}/{year}", FIRST[i % len(FIRST)], last,
                        f"{year}-{1 + i % 12:02d}-{1 + i % 28:02d}T00:00:00", PLACES[i % len(PLACES)], f"USC/{i}",
                        "Adam", "Nowak", "Ks.", FIRST[(i + 2) % len(FIRST)], last, FIRST[(i + 3) % len(FIRST)], last,
                        "Wiśniewska", "catholicMarriage", "Marek", "Zieliński", "Ewa", "Lis", "", "", "0"])


if __name__ == "__main__":
    main()
