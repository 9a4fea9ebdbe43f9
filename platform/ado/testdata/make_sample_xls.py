# Made sample.xls once with Debian's python3-xlwt (1.3.0); kept so the fixture can be remade.
import datetime
import xlwt

wb = xlwt.Workbook()
ws = wb.add_sheet('Data')
datefmt = xlwt.easyxf(num_format_str='yyyy-mm-dd')
rows = [("id", "score", "name", "born"),
        (1, 2.5, "alpha", datetime.date(1970, 1, 1)),
        (2, None, "beta", datetime.date(2020, 1, 31)),
        (3, 4, None, None),
        (4, "n/a", "delta", datetime.date(2001, 2, 3))]
for r, row in enumerate(rows):
    for c, v in enumerate(row):
        if v is None:
            continue
        if isinstance(v, datetime.date):
            ws.write(r, c, v, datefmt)
        else:
            ws.write(r, c, v)
ws2 = wb.add_sheet('Second Sheet')
ws2.write(0, 0, 'x')
ws2.write(1, 0, 10)
wb.save('sample.xls')
