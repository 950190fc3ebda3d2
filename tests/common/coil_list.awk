# Prints a deterministic CSV list of `rows` coils (awk -v rows=N -f coil_list.awk): mostly
# ordinary coils with up to three decimals, and now and then a row the calculator refuses
# (a missing field, a stray separator, a word, a diameter out of range, a negative thickness). Park-Miller generator:
# its products stay exact in awk's doubles, so every awk prints the same list.
function next_random(limit) {
  seed = (seed * 16807) % 2147483647
  return seed % limit
}
function decimal(low, range, places,   value, scale) {
  scale = 10 ^ places
  value = low * scale + next_random(range * scale)
  return sprintf("%.*f", places, value / scale)
}
BEGIN {
  seed = 20260215
  print "D,d,G,t"
  for (i = 0; i < rows; i++) {
    kind = next_random(50)
    D = decimal(300, 1850, next_random(3))
    d = decimal(130, 870, next_random(2))
    G = decimal(30, 2970, next_random(2))
    t = decimal(0, 30, 1 + next_random(3))
    if (kind == 0) print D "," d "," G
    else if (kind == 1) print D ";" d "," G "," t
    else if (kind == 2) print "\"" D "\"," d "," G ",abc"
    else if (kind == 3) print D "0000," d "," G "," t
    else if (kind == 4) print D "," d "," G ",-" t
    else print D "," d "," G "," t
  }
}
