# A million coils inside the window's ranges, the same list on every run (bench/run.sh and
# bench/web.sh time their programs on it).
BEGIN {
  srand(1)
  print "outer_diameter_mm,inner_diameter_mm,width_mm,thickness_mm"
  for (i = 0; i < 1000000; i++) {
    d = 130 + int(rand() * 871); D = d + int(rand() * (2151 - d)); if (D < 300) D = 300
    printf "%d,%d,%d,%.1f\n", D, d, 30 + int(rand() * 2971), 0.3 + int(rand() * 298) / 10
  }
}
