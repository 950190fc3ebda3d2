#!/usr/bin/env bash
# palvenor-calc's workbooks and lists checked by LibreOffice Calc, a real spreadsheet program:
# - every kind of .xlsx it writes, opened by LibreOffice and exported as CSV, shows the digits
#   of palvenor-calc's own CSV (a spreadsheet keeps 15 significant digits);
# - a workbook LibreOffice writes from a list with a text column and a formula column is read;
# - a list LibreOffice saves as a Turkish spreadsheet does (';', decimal comma, Windows-1254)
#   gives the results of the plain list.
# Three LibreOffice calls in all (a few seconds each). Exits 77 (skipped) without LibreOffice.
#   libreoffice_test.sh PALVENOR_CALC
set -uo pipefail
calc=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/../common/test_helpers.sh"
if ! command -v soffice >/dev/null; then
  echo "skipped: soffice (Debian libreoffice-calc-nogui) is not installed"
  exit 77
fi
make_work_dir
cd "$work" || die "no work folder"
mkdir home lists books exported
# LibreOffice keeps its profile under HOME: a throwaway one, and a Turkish one for the export.
soffice_in() {
  local profile=$1
  shift
  HOME="$work/home" timeout 120 soffice -env:UserInstallation="file://$work/$profile" \
    --headless "$@" >soffice.log 2>&1 || die "soffice $*: $(cat soffice.log)"
}
mkdir -p tr/user
cat >tr/user/registrymodifications.xcu <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"
  xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>tr-TR</value></prop></item>
</oor:items>
XCU

# The lists and commands whose workbooks are checked: NAME and palvenor-calc's arguments.
printf '1300,760,1000,2\n1000,500,1250,1.5\n300,1000,1000,2\n2150,130,3000,0.3\n' >lists/rows.csv
printf 'coil,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg\nK1,760,1000,2,100,\n'\
'K2,508,1250,0.7,1234.5,\nK3,610,1500,0.3,,7777.7\nK4,130,30,30,1,\n' >lists/solved.csv
master=(--outer 1300 --inner 760 --width 1000 --thickness 2)
runs=(
  "rows|lists/rows.csv"
  "solved|lists/solved.csv"
  "one|1000 500 1250 1.5"
  "imperial|--inner 20 --width 40 --thickness 0.05 --weight 5000 --units imperial"
  "cut|plan ${master[*]} --max-weight 2000 --core 500"
  "pieces|plan ${master[*]} --pieces 3"
  "slit|slit ${master[*]} --slits 3x300 --trim 5"
)
for run in "${runs[@]}"; do
  name=${run%%|*}
  read -ra args <<<"${run#*|}"
  "$calc" "${args[@]}" >"lists/$name.out.csv"
  status=$?
  [ -s "lists/$name.out.csv" ] || die "$name: palvenor-calc wrote no CSV"
  "$calc" "${args[@]}" -o "books/$name.xlsx"
  check "$name: workbook's exit status as the CSV's" "$?" "$status"
done
soffice_in en --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir exported books/*.xlsx

# same_digits OURS THEIRS: each field of LibreOffice's export shows what palvenor-calc's CSV
# shows: a number the same to 15 significant digits, with as many digits up to 15; a text
# the same text. Prints the first difference.
same_digits() {
  awk -v ours="$1" -v theirs="$2" '
    function split_csv(line, out,    n, i, c, quoted, field) {
      n = 0; field = ""; quoted = 0
      for (i = 1; i <= length(line); i++) {
        c = substr(line, i, 1)
        if (c == "\"") quoted = !quoted
        else if (c == "," && !quoted) { out[++n] = field; field = "" }
        else field = field c
      }
      out[++n] = field
      return n
    }
    function digits(text) { gsub(/^[-+]|\./, "", text); sub(/^0+/, "", text); return length(text) }
    function number(text) { return text ~ /^-?[0-9]+(\.[0-9]+)?$/ }
    {
      if ((getline other < theirs) <= 0) { print "LibreOffice has fewer rows"; exit 1 }
      n = split_csv($0, a); m = split_csv(other, b)
      if (n != m) { print "row " NR ": " n " fields, LibreOffice " m; exit 1 }
      for (i = 1; i <= n; i++) {
        want = digits(a[i]) < 15 ? digits(a[i]) : 15
        if (number(a[i]) && number(b[i]) && sprintf("%.15g", a[i]) == sprintf("%.15g", b[i]) &&
            digits(b[i]) >= want) continue
        if (!number(a[i]) && a[i] == b[i]) continue
        print "row " NR " field " i ": " a[i] ", LibreOffice shows " b[i]; exit 1
      }
    }
    END { if ((getline other < theirs) > 0) { print "LibreOffice has more rows"; exit 1 } }
  ' "$1"
}
for run in "${runs[@]}"; do
  name=${run%%|*}
  [ -s "exported/$name.csv" ] || die "$name: LibreOffice exported nothing"
  check "$name: LibreOffice shows palvenor-calc's digits" \
    "$(same_digits "lists/$name.out.csv" "exported/$name.csv")" ""
done

# A workbook LibreOffice writes: a text column (with a Turkish letter) and a thickness that is
# a formula (its cached value, 2 and 1.5, is what is read).
cat >lists/formulas.fods <<'FODS'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
  office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Bobinler">
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>coil</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>outer_diameter_mm</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>inner_diameter_mm</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>width_mm</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>thickness_mm</text:p></table:table-cell>
</table:table-row>
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>Şerit 1</text:p></table:table-cell>
 <table:table-cell office:value-type="float" office:value="1300"/>
 <table:table-cell office:value-type="float" office:value="760"/>
 <table:table-cell office:value-type="float" office:value="1000"/>
 <table:table-cell table:formula="of:=[.C2]/380"/>
</table:table-row>
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>K2</text:p></table:table-cell>
 <table:table-cell office:value-type="float" office:value="1000"/>
 <table:table-cell office:value-type="float" office:value="500"/>
 <table:table-cell office:value-type="float" office:value="1250"/>
 <table:table-cell table:formula="of:=[.C3]*3/1000"/>
</table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
FODS
soffice_in en --convert-to xlsx --outdir books lists/formulas.fods
start=$(scenario coil start | sed -n '5p;6p' | paste -sd,)
medium=$(scenario coil medium | sed -n '5p;6p' | paste -sd,)
check "a workbook LibreOffice wrote is read" "$("$calc" books/formulas.xlsx; echo "status $?")" \
  "coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm,length_m,weight_kg,error
Şerit 1,1300,760,1000,2,$start,
K2,1000,500,1250,1.5,$medium,
status 0"

# The same list saved by a Turkish LibreOffice gives the plain list's results, in its
# convention: ';', decimal commas, Windows-1254.
printf 'coil,outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm\nŞerit 1,1300,760,1000,0.5\n'\
'K2,1000,500,1250,1.5\nK3,2150,130,3000,0.3\n' >lists/plain.csv
soffice_in tr --infilter="CSV:44,34,76,1,,1033" \
  --convert-to 'csv:Text - txt - csv (StarCalc):59,34,36,1' --outdir exported lists/plain.csv
check "LibreOffice's Turkish list has ';' and decimal commas" \
  "$(sed -n 2p exported/plain.csv | iconv -f WINDOWS-1254 -t UTF-8)" '"Şerit 1";1300;760;1000;0,5'
turkish=$("$calc" exported/plain.csv | iconv -f WINDOWS-1254 -t UTF-8 | tr ',;' '.,' | tr -d '"')
check "the Turkish list's results are the plain list's" "$turkish" "$("$calc" lists/plain.csv)"
finish libreoffice_test
