/*
 * Supplies the float vector operations the renderers share, plus random vectors drawn from the
 * program's generator and Euler rotation carried out in long double. Nothing here keeps state
 * apart from the generator draws in RandomSpread.
 */
#include "render/VectorMath.h"

#include "core/Random.h"

#include <cmath>
#include <numbers>

namespace {

struct ExtendedPoint {
    long double x, y, z;
};

struct SinCos {
    long double s, c;
};

SinCos AngleOf(float degrees)
{
    // Degrees over 360 times 2π, in long double; for example 90 gives π/2.
    const long double radians = static_cast<long double>(degrees) / 360.0L * 2.0L * std::numbers::pi_v<long double>;
    return {std::sin(radians), std::cos(radians)};
}

// Each component of a RandomVec: the two draws must happen in this order.
float RandomSpread(float scale)
{
    // Named locals fix the draw order; inside one expression the two calls could run in either
    // order and change the result.
    const double r1 = Random();
    const double r2 = Random();
    return static_cast<float>((r1 - r2) * scale);
}

}  // namespace

float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Sub(const Vec3& from, const Vec3& to)
{
    return {to.x - from.x, to.y - from.y, to.z - from.z};
}

Vec3 Add(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

float Distance(const Vec3& a, const Vec3& b)
{
    const Vec3 d = Sub(a, b);
    return std::sqrt(Dot(d, d));
}

void Normalize(Vec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

Vec3 Reflect(const Vec3& d, const Vec3& n)
{
    const float twice = 2.0f * Dot(d, n);
    // Example with n = (0, 1, 0): d = (1, -2, 0) gives twice = -4 and the result (1, 2, 0).
    return {d.x - twice * n.x, d.y - twice * n.y, d.z - twice * n.z};
}

Vec3 FaceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2)
{
    // Example: (0,0,0), (1,0,0), (0,1,0) give (0, 0, 1), pointing toward a viewer who sees the
    // corners counter-clockwise.
    return Cross(Sub(p0, p1), Sub(p0, p2));
}

Vec3 MakeVec(float x, float y, float z)
{
    return {x, y, z};
}

TColor4 MakeColor(float r, float g, float b, float a)
{
    return {r, g, b, a};
}

Vec3 RandomVec(float sx, float sy, float sz)
{
    // Separate statements keep the six draws in x, y, z order.
    const float x = RandomSpread(sx);
    const float y = RandomSpread(sy);
    const float z = RandomSpread(sz);
    return {x, y, z};
}

float DegToRad(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) / 360.0 * 2.0 * std::numbers::pi);
}

Vec3 RotateVec(const Vec3& p, const Vec3& angles)
{
    ExtendedPoint q{p.x, p.y, p.z};
    const SinCos ax = AngleOf(angles.x);
    // Example: a 90 degree turn about X maps (0, 1, 0) to (0, 0, 1).
    q = {q.x, ax.c * q.y - ax.s * q.z, ax.s * q.y + ax.c * q.z};
    const SinCos ay = AngleOf(angles.y);
    q = {ay.c * q.x - ay.s * q.z, q.y, ay.s * q.x + ay.c * q.z};
    const SinCos az = AngleOf(angles.z);
    q = {az.c * q.x - az.s * q.y, az.s * q.x + az.c * q.y, q.z};
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z)};
}
