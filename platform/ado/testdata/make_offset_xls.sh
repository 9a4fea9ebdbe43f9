#!/bin/sh
# Makes offset.xls: a sheet whose data stand in B3:D6 (the first two rows and column A
# empty), written by LibreOffice from the flat spreadsheet below. Run in this folder.
set -e
work=$(mktemp -d)
cat > "$work/offset.fods" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="Data">
   <table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="4"/></table:table-row>
   <table:table-row><table:table-cell/>
    <table:table-cell office:value-type="string"><text:p>id</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>x</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>y</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell/>
    <table:table-cell office:value-type="float" office:value="1"/>
    <table:table-cell office:value-type="float" office:value="2.5"/>
    <table:table-cell office:value-type="float" office:value="10"/></table:table-row>
   <table:table-row><table:table-cell/>
    <table:table-cell office:value-type="float" office:value="2"/>
    <table:table-cell office:value-type="float" office:value="3.5"/>
    <table:table-cell office:value-type="float" office:value="20"/></table:table-row>
   <table:table-row><table:table-cell/>
    <table:table-cell office:value-type="float" office:value="3"/>
    <table:table-cell office:value-type="float" office:value="4.5"/>
    <table:table-cell office:value-type="float" office:value="30"/></table:table-row>
  </table:table>
 </office:spreadsheet></office:body>
</office:document>
XML
soffice --headless -env:UserInstallation=file://$work/profile --convert-to xls --outdir "$work" "$work/offset.fods" >/dev/null
cp "$work/offset.xls" .
rm -rf "$work"
