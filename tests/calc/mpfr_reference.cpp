#include "mpfr_reference.h"

#include <mpfr.h>

#include <cmath>
#include <limits>

namespace palvenor::test {
namespace {

// One MPFR number at extended precision; all arithmetic below runs on these. The coil
// inputs never leave the double range by more than a few hundred binades, far inside the
// x87 exponent range, so MPFR's default range behaves as the extended one would.
struct Ext {
  mpfr_t v;
  Ext() { mpfr_init2(v, 64); }
  explicit Ext(double x) : Ext() { mpfr_set_d(v, x, MPFR_RNDN); }
  ~Ext() { mpfr_clear(v); }
  Ext(const Ext&) = delete;
  Ext& operator=(const Ext&) = delete;
};

double ToDouble(const Ext& x) {
  if (mpfr_nan_p(x.v)) return -std::numeric_limits<double>::quiet_NaN();
  return mpfr_get_d(x.v, MPFR_RNDN);
}

void Add(Ext& r, const Ext& a, const Ext& b) { mpfr_add(r.v, a.v, b.v, MPFR_RNDN); }
void Sub(Ext& r, const Ext& a, const Ext& b) { mpfr_sub(r.v, a.v, b.v, MPFR_RNDN); }
void Mul(Ext& r, const Ext& a, const Ext& b) { mpfr_mul(r.v, a.v, b.v, MPFR_RNDN); }
void Div(Ext& r, const Ext& a, const Ext& b) { mpfr_div(r.v, a.v, b.v, MPFR_RNDN); }

// The constants spelled out from their bit patterns.
double FromBits(unsigned long long bits) {
  double value;
  static_assert(sizeof value == sizeof bits);
  __builtin_memcpy(&value, &bits, sizeof value);
  return value;
}
const double PI = FromBits(0x400921FB54442D12ULL);
const double PITCH = FromBits(0x3FF0022073AE1679ULL);
const double INNER = FromBits(0x3FB15E65AA9950DCULL);
const double OUTER = FromBits(0x3F5C7A115224C142ULL);
const double DENSITY = FromBits(0x3F8013A92A305532ULL);

double RefArcSinh(double x) {
  Ext xe(x), one(1.0), u;
  Mul(u, xe, xe);
  Add(u, u, one);
  mpfr_sqrt(u.v, u.v, MPFR_RNDN);
  Add(u, u, xe);
  return ReferenceLog(ToDouble(u));
}

// s(theta) in metres, left at extended precision in out.
void RefArc(Ext& out, double theta, double kd, double* arcSinh) {
  *arcSinh = RefArcSinh(theta);
  Ext th(theta), one(1.0), two(2.0), thousand(1000.0), a(*arcSinh), k(kd), u;
  Mul(u, th, th);
  Add(u, u, one);
  mpfr_sqrt(u.v, u.v, MPFR_RNDN);
  Mul(u, u, th);
  Add(out, a, u);
  Mul(out, out, k);
  Div(out, out, two);
  Div(out, out, thousand);
}

}  // namespace

double ReferenceLog(double z) {
  mpfr_t x;
  mpfr_init2(x, 53);
  mpfr_set_d(x, z, MPFR_RNDN);
  mpfr_log(x, x, MPFR_RNDN);
  double result = mpfr_get_d(x, MPFR_RNDN);
  mpfr_clear(x);
  return result;
}

ReferenceIntermediates ReferenceSheetLength(double D, double d, double t) {
  ReferenceIntermediates r{};
  Ext outerE(D), de(d), te(t), two(2.0), q, rIn, rOut, k, tmp;
  Ext inner(INNER), outer(OUTER), pi(PI), pitch(PITCH);
  Div(rIn, de, two);
  Mul(q, te, inner);
  Sub(rIn, rIn, q);
  Div(k, te, two);
  Div(k, k, pi);
  Mul(k, k, pitch);
  r.kd = ToDouble(k);
  Div(tmp, rIn, k);
  r.thetaIn = ToDouble(tmp);
  Div(rOut, outerE, two);
  Mul(q, te, outer);
  Sub(rOut, rOut, q);
  Ext kdE(r.kd);
  Div(tmp, rOut, kdE);
  r.thetaOut = ToDouble(tmp);
  Ext sIn, sOut;
  RefArc(sIn, r.thetaIn, r.kd, &r.arcSinhIn);
  r.sIn = ToDouble(sIn);
  RefArc(sOut, r.thetaOut, r.kd, &r.arcSinhOut);
  Ext sInStored(r.sIn);
  Sub(tmp, sOut, sInStored);
  r.length = ToDouble(tmp);
  return r;
}

double ReferenceCoilWeight(double G, double L, double t) {
  Ext g(G), l(L), te(t), density(DENSITY), w;
  Mul(w, g, l);
  Mul(w, w, te);
  Mul(w, w, density);
  return ToDouble(w);
}

}  // namespace palvenor::test
