#!/usr/bin/env python3
"""Makes the bundled demo data sets: our own synthetic tables, fixed seed, so the files
are the same on every run. Writes .csv and .tab (tab-delimited) with header rows.

  credit      10,000 applicants, outcome Bad (1 bad / 0 good); numeric fields with gaps,
              text fields with a few categories, ShoeSize hardly matters, DelinquentPayments
              matters a lot.
  housing     2,000 houses, Price as a continuous output.
  sales       120 months of a seasonal series with a trend, for time-lagged inputs.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261215)


def write(name, header, rows):
    for ext, sep in (("csv", ","), ("tab", "\t")):
        with open(os.path.join(HERE, f"{name}.{ext}"), "w", newline="\n") as f:
            f.write(sep.join(header) + "\n")
            for row in rows:
                f.write(sep.join("" if v is None else str(v) for v in row) + "\n")


def maybe(value, share):
    return None if rng.random() < share else value


def credit():
    header = ["ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments",
              "CreditCards", "LoanAmount", "Residence", "Employment", "Region", "ShoeSize", "Bad"]
    rows = []
    for i in range(1, 10001):
        age = min(80, max(18, int(rng.gauss(40, 12))))
        income = round(max(8000.0, rng.lognormvariate(10.4, 0.45)), 0)
        years = min(age - 17, int(rng.expovariate(1 / 6.0)))
        delinquent = min(12, int(rng.expovariate(1 / 0.8)))
        cards = rng.choice([0, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6])
        loan = round(rng.uniform(1000, 40000) / 100) * 100
        residence = rng.choices(["Owner", "Tenant", "Parents"], [0.55, 0.35, 0.10])[0]
        employment = rng.choices(["Employed", "SelfEmployed", "Unemployed", "Retired"],
                                 [0.70, 0.12, 0.08, 0.10])[0]
        region = rng.choice(["North", "South", "East", "West"])
        shoe = round(rng.gauss(41, 2.5), 1)
        logit = (-2.2 + 0.95 * delinquent - 0.025 * (age - 40) - 0.35 * math.log(income / 30000)
                 - 0.04 * years + 0.25 * max(0, cards - 3) + 0.00002 * (loan - 15000)
                 + {"Owner": -0.3, "Tenant": 0.2, "Parents": 0.4}[residence]
                 + {"Employed": -0.2, "SelfEmployed": 0.1, "Unemployed": 1.1, "Retired": 0.0}[employment]
                 + 0.01 * (shoe - 41))
        bad = 1 if rng.random() < 1 / (1 + math.exp(-logit)) else 0
        rows.append([i, age, maybe(int(income), 0.04), maybe(years, 0.03), delinquent, cards, int(loan),
                     maybe(residence, 0.02), employment, region, shoe, bad])
    write("credit", header, rows)


def housing():
    header = ["HouseID", "FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre", "GardenArea", "Price"]
    rows = []
    for i in range(1, 2001):
        area = round(rng.uniform(45, 250), 1)
        bedrooms = max(1, min(6, int(area / 40 + rng.gauss(0, 0.7))))
        age = int(rng.uniform(0, 120))
        distance = round(rng.uniform(0.5, 30), 2)
        garden = round(max(0.0, rng.gauss(120, 90)), 0)
        price = (40000 + 2100 * area + 6000 * bedrooms - 350 * age
                 + 160000 * math.exp(-distance / 8) + 60 * garden + rng.gauss(0, 18000))
        rows.append([i, area, bedrooms, age, distance, maybe(int(garden), 0.05), int(round(price, -2))])
    write("housing", header, rows)


def sales():
    header = ["Month", "Year", "MonthOfYear", "Advertising", "Sales"]
    rows = []
    level = 500.0
    for m in range(120):
        year, month = 2015 + m // 12, m % 12 + 1
        advertising = round(rng.uniform(10, 60), 1)
        level += 3.0 + rng.gauss(0, 4)
        season = 80 * math.sin(2 * math.pi * (month - 3) / 12)
        sales = level + season + 2.5 * advertising + rng.gauss(0, 15)
        rows.append([f"{year}-{month:02d}", year, month, advertising, round(sales, 1)])
    write("sales", header, rows)


if __name__ == "__main__":
    credit()
    housing()
    sales()
