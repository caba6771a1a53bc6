// The executables compute the maths functions with musl's code, the libm of the browser build
// (platform/mathlib), to the bit: in their own calls, in the calls a shared library binds, and
// in the calls Debian's libbullet makes from inside itself. The inputs are ones where glibc's
// libm gives another result (on any x86-64 unless a row says otherwise), so with glibc's
// functions in their place these tests fail.
#include <btBulletDynamicsCommon.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using F1 = float (*)(float);
using F2 = float (*)(float, float);
using D1 = double (*)(double);
using D2 = double (*)(double, double);
using FSinCos = void (*)(float, float*, float*);
using DSinCos = void (*)(double, double*, double*);

float f(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}
double d(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}
// Results as their bit patterns in hexadecimal, so a failure shows which bits differ.
std::string hex(std::uint64_t v) {
    std::ostringstream out;
    out << "0x" << std::hex << v;
    return out.str();
}
std::string bits(float v) {
    return hex(std::bit_cast<std::uint32_t>(v));
}
std::string bits(double v) {
    return hex(std::bit_cast<std::uint64_t>(v));
}

// Where a shared library's call of `name` lands: the first definition in the process.
void* bound(const char* name) {
    return dlsym(RTLD_DEFAULT, name);
}

std::vector<std::string> muslFunctions() {
    std::vector<std::string> names;
    std::istringstream in(BB_MUSL_MATH_FUNCTIONS);
    for (std::string name; std::getline(in, name, ',');) names.push_back(name);
    return names;
}

TEST(MathLib, EveryFunctionBindsToTheExecutablesOwnCopy) {
    Dl_info self{}, lib{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&muslFunctions), &self), 0);
    const std::vector<std::string> names = muslFunctions();
    ASSERT_GE(names.size(), 40u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        void* fn = bound(name.c_str());
        ASSERT_NE(fn, nullptr);
        ASSERT_NE(dladdr(fn, &lib), 0);
        EXPECT_EQ(lib.dli_fbase, self.dli_fbase) << "bound to " << lib.dli_fname << ", not to this executable";
    }
}

// One input and musl's result, as bit patterns.
struct Float1 {
    const char* name;
    F1 fn;
    std::uint32_t x, musl;
};
struct Float2 {
    const char* name;
    F2 fn;
    std::uint32_t x, y, musl;
};
struct Double1 {
    const char* name;
    D1 fn;
    std::uint64_t x, musl;
};
struct Double2 {
    const char* name;
    D2 fn;
    std::uint64_t x, y, musl;
};

// Each row is called directly and through the symbol a shared library binds.
TEST(MathLib, ResultsAreMuslsToTheBit) {
    const Float1 float1[] = {
        {"sinf", &::sinf, 0xbf03cb43, 0xbefc1907},   {"sinf", &::sinf, 0xc0d29fb3, 0xbe96b94a},
        {"cosf", &::cosf, 0x40a9a827, 0x3f0e4c50},   {"cosf", &::cosf, 0xc1027436, 0xbe97020e},
        {"tanf", &::tanf, 0xc0bdfa64, 0x3eb8ca8c},   {"tanf", &::tanf, 0x4118bb3c, 0x3df8e2ec},
        {"asinf", &::asinf, 0xbf5b9713, 0xbf83f54b}, {"asinf", &::asinf, 0x3df449cc, 0x3df4df0d},
        {"acosf", &::acosf, 0x3f6c5a74, 0x3ec9e545}, {"acosf", &::acosf, 0x3f355ac1, 0x3f489665},
        {"atanf", &::atanf, 0xbecdc0f6, 0xbec3a415}, {"atanf", &::atanf, 0xc064bf96, 0xbfa6247c},
    };
    const Float2 float2[] = {
        {"atan2f", &::atan2f, 0xbf9b1224, 0x404d4b73, 0xbeb8e453},
        {"atan2f", &::atan2f, 0xc0e56f33, 0x40364971, 0xbf98a919},
        {"hypotf", &::hypotf, 0xc10c9e8b, 0x411e82a1, 0x4153e501},
        {"hypotf", &::hypotf, 0xc1144e52, 0xc0ceebbb, 0x4134d3ee},
    };
    const Double1 double1[] = {
        {"sin", &::sin, 0x4010cb52f2404d8c, 0xbfebde270045ba19},
        {"sin", &::sin, 0xc01640489dadeacb, 0x3fe51c31838d7b1c},
        {"cos", &::cos, 0x3fec0a5fa3008fe0, 0x3fe47b1472fa69e0},
        {"cos", &::cos, 0x400fbaa8abeff7cc, 0xbfe5b9731f73a5d4},
        {"tan", &::tan, 0xc010a5ef10fcb8bc, 0xbffa13968d2f86b7},
        {"asin", &::asin, 0xbfe1d059ecdf0c60, 0xbfe2e475acb57128},
        {"acos", &::acos, 0x3fc5ba835cb85a98, 0x3ff66748bc53e390},
        // glibc's exp, log and pow give musl's result on a CPU without FMA, another with it.
        {"exp", &::exp, 0x401e0df0853c95c0, 0x409ca34b063521ca},
        {"exp", &::exp, 0xc025c1370ac15f12, 0x3ef3cc3c44c30706},
        {"log", &::log, 0x4080f84eeb944aac, 0x401930500750492a},
    };
    const Double2 double2[] = {
        {"atan2", &::atan2, 0x401369a5af0e5b34, 0x401f0c5e04638fd0, 0x3fe1e17779e2a996},
        {"atan2", &::atan2, 0xbfd809359695bfc0, 0xc0051dafa4753cfe, 0xc008008619fc1e0d},
        {"hypot", &::hypot, 0xc01be6c272defd0f, 0x400b1015f2aa46a4, 0x401f026d0da74066},
        {"pow", &::pow, 0x401b996592ef91b6, 0x3ffa2b8bd5cf4758, 0x40378d4ec6a5d20e},
        {"pow", &::pow, 0x401ec64d18056bfd, 0x400031369b3bebee, 0x404f155bc1f96aae},
    };
    for (const Float1& r : float1) {
        SCOPED_TRACE(std::string(r.name) + " of " + hex(r.x));
        EXPECT_EQ(bits(r.fn(f(r.x))), hex(r.musl));
        EXPECT_EQ(bits(reinterpret_cast<F1>(bound(r.name))(f(r.x))), hex(r.musl));
    }
    for (const Float2& r : float2) {
        SCOPED_TRACE(std::string(r.name) + " of " + hex(r.x) + ", " + hex(r.y));
        EXPECT_EQ(bits(r.fn(f(r.x), f(r.y))), hex(r.musl));
        EXPECT_EQ(bits(reinterpret_cast<F2>(bound(r.name))(f(r.x), f(r.y))), hex(r.musl));
    }
    for (const Double1& r : double1) {
        SCOPED_TRACE(std::string(r.name) + " of " + hex(r.x));
        EXPECT_EQ(bits(r.fn(d(r.x))), hex(r.musl));
        EXPECT_EQ(bits(reinterpret_cast<D1>(bound(r.name))(d(r.x))), hex(r.musl));
    }
    for (const Double2& r : double2) {
        SCOPED_TRACE(std::string(r.name) + " of " + hex(r.x) + ", " + hex(r.y));
        EXPECT_EQ(bits(r.fn(d(r.x), d(r.y))), hex(r.musl));
        EXPECT_EQ(bits(reinterpret_cast<D2>(bound(r.name))(d(r.x), d(r.y))), hex(r.musl));
    }

    // sincos and sincosf: what the compiler makes of a sine and a cosine of the same angle.
    float s = 0, c = 0;
    reinterpret_cast<FSinCos>(bound("sincosf"))(f(0x40a9a827), &s, &c);
    EXPECT_EQ(bits(s), "0xbf54ceda");
    EXPECT_EQ(bits(c), "0x3f0e4c50");
    double sd = 0, cd = 0;
    reinterpret_cast<DSinCos>(bound("sincos"))(d(0x4014747e2c2d5f10), &sd, &cd);
    EXPECT_EQ(bits(sd), "0xbfed74f152bdf7a7");
    EXPECT_EQ(bits(cd), "0x3fd900f3cb8e39d6");
}

// A call with constant arguments is musl's too, not the compiler's own value (folded at
// compile time it would be the correctly rounded one, which musl's differs from here).
TEST(MathLib, ConstantArgumentsAreEvaluatedByMuslAtRunTime) {
    EXPECT_EQ(bits(std::sin(0x1.b19998p+4f)), "0x3f6c2498");
    EXPECT_EQ(bits(std::tan(0x1.c28f5cp-4f)), "0x3de2316b");
    EXPECT_EQ(bits(std::atan2(0x1.eb851ep-2f, 7.0f)), "0x3d8c36fc");
    EXPECT_EQ(bits(std::sin(0x1.eb851eb851eb8p-2)), "0x3fdd8dca3e3b2b34");
}

// Bullet's generalised joint reads its bodies' relative turn back as Euler angles inside
// libBulletDynamics (atan2f, asinf, atan2f of the relative basis). With both frames at
// identity the relative basis is the second body's, exactly, so the angles are those
// functions of chosen entries.
TEST(MathLib, BulletsOwnCallsGetMuslsResults) {
    btSphereShape shape(1);
    btRigidBody a(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape));
    btRigidBody b(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape));
    btGeneric6DofConstraint joint(a, b, btTransform::getIdentity(), btTransform::getIdentity(), true);

    const float x0 = f(0x404d4b73), y0 = f(0xbf9b1224);  // angle 0 = atan2f(y0, x0)
    const float sine = f(0xbf5b9713);                    // angle 1 = asinf(sine)
    const float x2 = f(0x40364971), y2 = f(0xc0e56f33);  // angle 2 = atan2f(y2, x2)
    const btMatrix3x3 basis(x2, 0.25f, 0.5f,             //
                            -y2, 1.0f, 0.125f,           //
                            sine, -y0, x0);
    joint.calculateTransforms(btTransform::getIdentity(), btTransform(basis));
    EXPECT_EQ(bits(joint.getAngle(0)), "0xbeb8e453");
    EXPECT_EQ(bits(joint.getAngle(1)), "0xbf83f54b");
    EXPECT_EQ(bits(joint.getAngle(2)), "0xbf98a919");
}

}  // namespace
