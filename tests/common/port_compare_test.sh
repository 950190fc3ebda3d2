#!/usr/bin/env bash
# palvenor-calc built for another platform (Windows under Wine, aarch64 under qemu) against the
# host's x86-64 Linux one: the same bytes on standard output and the same exit status, for a
# generated list of a million coils, every CSV fixture and the example list (each by name and
# through standard input), a file whose name is not ASCII, one coil given as four arguments;
# and the planner: generated lists read by name (outer diameters solved from lengths and
# weights, in millimetres and in inches), one coil from options, cut plans, slitting and a
# slitting plan for a book of orders; workbooks read and written; and coil tags (SVGs byte for
# byte, PDFs by their barcodes).
# Usage: port_compare_test.sh [--million-by-name-only] PORT_PROGRAM HOST_PROGRAM SOURCE_DIR
#        [RUNNER...]
# RUNNER is what starts PORT_PROGRAM on this machine: the cross build's emulator. With
# --million-by-name-only the million coils are read by name alone (each pass takes about 20 s
# under qemu); the smaller files still go through standard input too.
set -euo pipefail
million_forms=all
if [ "${1:-}" = "--million-by-name-only" ]; then
  million_forms=by-name
  shift
fi
port_program=$(realpath "$1")
host_program=$(realpath "$2")
source_dir=$(realpath "$3")
shift 3
runner=("$@")
here=$(dirname "$(realpath "$0")")
. "$here/test_helpers.sh"

make_work_dir

# Runs both programs with the given arguments (and standard input from $stdin_file, when set)
# in $work, and compares standard output bytes and exit status.
stdin_file=/dev/null
compare() {
  local what=$1
  shift
  local host_status=0 port_status=0
  (cd "$work" && "$host_program" "$@" <"$stdin_file" >host.out 2>host.err) || host_status=$?
  (cd "$work" && "${runner[@]}" "$port_program" "$@" <"$stdin_file" >port.out 2>port.err) ||
    port_status=$?
  if ! cmp -s "$work/host.out" "$work/port.out"; then
    fail "$what: standard output differs: $(cmp "$work/host.out" "$work/port.out" 2>&1)"
  elif [ "$host_status" != "$port_status" ]; then
    fail "$what: exit status $port_status here, $host_status on the host"
  else
    echo "ok   $what (exit $host_status, $(wc -c <"$work/host.out") bytes)"
  fi
}

# Runs both with the given arguments, each writing a workbook, and compares exit status,
# standard output and the workbooks part by part: the same parts with the same bytes, but for
# the time each was made (docProps/core.xml).
compare_workbook() {
  local what=$1
  shift
  local host_status=0 port_status=0 part
  rm -f "$work/host.xlsx" "$work/port.xlsx"
  (cd "$work" && "$host_program" "$@" -o host.xlsx >host.out 2>host.err) || host_status=$?
  (cd "$work" && "${runner[@]}" "$port_program" "$@" -o port.xlsx >port.out 2>port.err) ||
    port_status=$?
  if [ "$host_status" != "$port_status" ]; then
    fail "$what: exit status $port_status here, $host_status on the host"
    return
  elif ! cmp -s "$work/host.out" "$work/port.out"; then
    fail "$what: standard output differs: $(cmp "$work/host.out" "$work/port.out" 2>&1)"
    return
  elif [ "$(unzip -Z1 "$work/host.xlsx" | sort)" != "$(unzip -Z1 "$work/port.xlsx" | sort)" ]; then
    fail "$what: the parts differ: $(unzip -Z1 "$work/port.xlsx" | sort | paste -sd ' ')"
    return
  fi
  for part in $(unzip -Z1 "$work/host.xlsx"); do
    [ "$part" != docProps/core.xml ] || continue
    # unzip reads a name as a pattern: [Content_Types].xml's brackets are taken literally.
    part=$(sed 's/[][*?]/\\&/g' <<<"$part")
    if ! cmp -s <(unzip -p "$work/host.xlsx" "$part") <(unzip -p "$work/port.xlsx" "$part"); then
      fail "$what: $part differs"
      return
    fi
  done
  echo "ok   $what (exit $host_status, $(unzip -Z1 "$work/host.xlsx" | wc -l) parts)"
}

# Every barcode of a PDF's tags as zbarimg reads them at 300 dpi, sorted; nothing without the
# tools.
pdf_barcodes() {
  command -v pdftoppm >/dev/null && command -v zbarimg >/dev/null || return 0
  local pages
  pages=$(mktemp -d)
  pdftoppm -r 300 -png "$1" "$pages/page" 2>/dev/null
  zbarimg --raw -q "$pages"/page*.png 2>/dev/null | sort
  rm -rf "$pages"
}

# Runs both making tags in a folder of their own, and compares exit status, standard output and
# the files: SVGs byte for byte, a PDF by what its barcodes read back as (with the tools).
compare_tags() {
  local what=$1
  shift
  local host_status=0 port_status=0 file name
  rm -rf "$work/tags-host" "$work/tags-port"
  mkdir "$work/tags-host" "$work/tags-port"
  (cd "$work/tags-host" && "$host_program" "$@" >../host.out 2>../host.err) || host_status=$?
  (cd "$work/tags-port" && "${runner[@]}" "$port_program" "$@" >../port.out 2>../port.err) ||
    port_status=$?
  if [ "$host_status" != "$port_status" ]; then
    fail "$what: exit status $port_status here, $host_status on the host: $(cat "$work/port.err")"
    return
  elif ! cmp -s "$work/host.out" "$work/port.out"; then
    fail "$what: standard output differs"
    return
  elif [ "$(ls "$work/tags-host")" != "$(ls "$work/tags-port")" ]; then
    fail "$what: the files differ: $(ls "$work/tags-port" | paste -sd ' ')"
    return
  fi
  for file in "$work/tags-host"/*; do
    name=$(basename "$file")
    if [[ $name == *.svg ]] && ! cmp -s "$file" "$work/tags-port/$name"; then
      fail "$what: $name differs"
      return
    elif [[ $name == *.pdf ]] &&
      [ "$(pdf_barcodes "$file")" != "$(pdf_barcodes "$work/tags-port/$name")" ]; then
      fail "$what: the barcodes of $name differ"
      return
    fi
  done
  echo "ok   $what (exit $host_status, $(ls "$work/tags-host" | wc -l) files)"
}

tag_list=$source_dir/examples/tags.csv
awk -v rows=1000000 -f "$here/coil_list.awk" >"$work/million.csv"
# Rows by name, each giving an outer diameter, a length or a weight (now and then none, or two),
# with a coil number carried through; a second list in inches, feet and pounds.
named_list() {
  awk -v rows=20000 -v seed="$1" -v inches="$2" -v header="$3" '
    function r(n) { seed = (seed * 16807) % 2147483647; return seed % n }
    # A size drawn in millimetres, written in the list'"'"'s unit.
    function size(mm) { return inches ? sprintf("%.4f", mm / 25.4) : sprintf("%.2f", mm) }
    BEGIN {
      print header
      for (i = 0; i < rows; i++) {
        k = r(40); D = L = W = ""
        if (k % 3 == 0) D = size(300 + r(1850000) / 1000)
        else if (k % 3 == 1) L = sprintf("%.2f", r(2000000) / 100 * (inches ? 3.28 : 1))
        else W = sprintf("%.1f", r(1000000) / 10 * (inches ? 2.2 : 1))
        if (k == 1) L = W = ""
        if (k == 2) L = "500"
        printf "C%d;%s;%s;%s;%s;%s;%s\n", i, size(130 + r(870)), size(30 + r(297000) / 100),
          size((3 + r(297)) / 10), D, L, W
      }
    }'
}
named_list 20261215 0 "coil;inner_diameter_mm;width_mm;thickness_mm;outer_diameter_mm;length_m;weight_kg" \
  >"$work/named_metric.csv"
named_list 20261216 1 "coil;inner_diameter_in;width_in;thickness_in;outer_diameter_in;length_ft;weight_lb" \
  >"$work/named_imperial.csv"
compare "20000 rows by name in mm, m and kg" "$work/named_metric.csv"
compare "20000 rows by name in in, ft and lb, copper" --material copper "$work/named_imperial.csv"

files=("$work/million.csv" "$source_dir/examples/coils.csv" "$source_dir"/tests/fuzz/corpus/csv/*)
for file in "${files[@]}"; do
  name=${file#"$source_dir"/}
  name=${name#"$work"/}
  compare "$name by name" "$file"
  if [ "$file" = "$work/million.csv" ] && [ "$million_forms" = by-name ]; then
    continue
  fi
  stdin_file=$file compare "$name on standard input"
  stdin_file=$file compare "$name on standard input as -" -
done

# Workbooks: read (each fixture by name and through standard input, and one the host wrote from
# the named list) and written (results, a cut plan, slitting).
compare_workbook "named_metric.csv as a workbook" "$work/named_metric.csv"
cp "$work/host.xlsx" "$work/named_metric.xlsx"
for file in "$work/named_metric.xlsx" "$source_dir"/tests/fuzz/corpus/xlsx/*; do
  name=${file#"$source_dir"/}
  name=${name#"$work"/}
  compare "$name by name" "$file"
  stdin_file=$file compare "$name on standard input"
done
stdin_file=/dev/null
compare_workbook "examples/coils.csv as a workbook" "$source_dir/examples/coils.csv"
compare_workbook "a cut plan as a workbook" plan --outer 2150 --inner 610 --width 1500 \
  --thickness 1 --max-weight 1000 --core 508
compare_workbook "slitting as a workbook" slit --units in --outer 60 --inner 20 --width 48 \
  --thickness 0.0625 --slits 3x15,1x2.5 --trim 0.25

# A name that is not ASCII (outside Windows' ANSI code page), opened by name; and the message
# naming a missing one.
cp "$source_dir/examples/coils.csv" "$work/Bobinler_Şubat.csv"
compare "Bobinler_Şubat.csv by name" "Bobinler_Şubat.csv"
compare "a missing Yok_Şubat.csv" "Yok_Şubat.csv"
expected_message="palvenor-calc: cannot open Yok_Şubat.csv: No such file or directory"
if [ "$(cat "$work/port.err")" != "$expected_message" ]; then
  fail "the message naming a missing file: $(cat "$work/port.err")"
fi

# Files written under names that are not ASCII either (on Windows the libraries open them by
# narrow names): the workbook holds the host's sheet, the tags read back as the host's.
(cd "$work" && "$host_program" "$source_dir/examples/coils.csv" -o host.xlsx) >/dev/null 2>&1 || true
(cd "$work" && "${runner[@]}" "$port_program" "$source_dir/examples/coils.csv" \
  -o "Çıktı_Şubat.xlsx") >/dev/null 2>&1 || true
if ! cmp -s <(unzip -p "$work/host.xlsx" xl/worksheets/sheet1.xml) \
  <(unzip -p "$work/Çıktı_Şubat.xlsx" xl/worksheets/sheet1.xml 2>/dev/null); then
  fail "a workbook written as Çıktı_Şubat.xlsx: its sheet is not the host's"
else
  echo "ok   a workbook written as Çıktı_Şubat.xlsx"
fi
(cd "$work" && "$host_program" tags "$tag_list" -o host_tags.pdf) >/dev/null 2>&1 || true
(cd "$work" && "${runner[@]}" "$port_program" tags "$tag_list" -o "Etiket_Ş.pdf") >/dev/null 2>&1 ||
  true
if [ ! -s "$work/Etiket_Ş.pdf" ] ||
  [ "$(pdf_barcodes "$work/host_tags.pdf")" != "$(pdf_barcodes "$work/Etiket_Ş.pdf")" ]; then
  fail "tags written as Etiket_Ş.pdf: missing, or not the host's"
else
  echo "ok   tags written as Etiket_Ş.pdf"
fi

compare "one coil as four arguments" 1300 760 1000 2
compare "one refused coil as four arguments" 1300 760 1000 0
compare "three arguments" 1300 760 1000
compare "--version" --version

compare "one coil from its weight" --inner 508 --width 1250 --thickness 1.5 --weight 5000
compare "one coil from its length in inches and feet, aluminium" --units imperial \
  --material aluminium --inner 20 --width 48 --thickness 0.0625 --length 3000
compare "a cut plan within a weight, on a core" plan --outer 2150 --inner 610 --width 1500 \
  --thickness 1 --max-weight 1000 --core 508
compare "ten thousand equal pieces on a core" plan --outer 2150 --inner 130 --width 3000 \
  --thickness 0.3 --pieces 10000 --core 1000
compare "a cut plan within a weight per width in lb/in" plan --units imperial --outer 84 \
  --inner 20 --width 36 --thickness 0.125 --max-weight-per-width 40
compare "a refused plan" plan --outer 1300 --inner 760 --width 1000 --thickness 2 --pieces 0
compare "slitting in inches" slit --units in --outer 60 --inner 20 --width 48 \
  --thickness 0.0625 --slits 3x15,1x2.5 --trim 0.25
# A plan proven optimal is the same plan everywhere; the time on standard error is not compared.
book=(slit-plan --masters "$source_dir/examples/masters.csv" --orders "$source_dir/examples/orders.csv")
compare "a slitting plan for a book of orders" "${book[@]}" --trim-min 10 --trim-max 100
compare "a slitting plan with no plan at all" "${book[@]}" --trim-max 5
compare_workbook "a slitting plan as a workbook" "${book[@]}" --trim-min 10 --trim-max 100

# Coil tags, made the same day on both sides: their dates agree.
compare_tags "the example list's tags as SVG" tags "$tag_list" -o T.svg
compare_tags "the example list's tags on A4 sheets" tags "$tag_list" -o T.pdf --label a4
compare_tags "a slit coil's tags on 4x6 in labels" slit --outer 1300 --inner 760 --width 1000 \
  --thickness 2 --slits 2x300,1x350 --trim 10 --tags S.pdf --coil M7 --label 4x6
compare_tags "a slitting plan's tags as SVG" "${book[@]}" --trim-max 100 --tags P.svg

finish port_compare_test
