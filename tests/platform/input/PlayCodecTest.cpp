// The recorded play's one codec: every step and value back exactly as it went in, a busy 180 s
// play within the bound, and bytes from anywhere refused with a reason rather than trusted.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/input/PlayCodec.h"

namespace platform {
namespace {

ScriptStep step(std::int64_t frame, ScriptVerb verb) {
    ScriptStep s;
    s.frame = frame;
    s.verb = verb;
    return s;
}

Play samplePlay() {
    Play p;
    p.build = "blast-batter 0.1.0 linux-x86_64";
    p.rules = 7;
    p.stage = 3;
    p.seed = 4000000000u;
    p.frames = 10800;
    p.values.push_back({"hat", false, 3, {}});
    p.values.push_back({"cloth", false, -2147483647 - 1, {}});
    p.values.push_back({"@autoplay", true, 0, "late-sweet"});
    p.values.push_back({"name", true, 0, "みか(ID:a1b2c3)"});
    ScriptStep click = step(0, ScriptVerb::Click);
    click.target = "Canvas/GoButton";
    ScriptStep slider = step(12, ScriptVerb::Slider);
    slider.target = "Canvas/Scroll View/Viewport/Content/Slider";
    slider.x = 0.333f;
    ScriptStep type = step(12, ScriptVerb::Type);
    type.target = "Canvas/InputField";
    type.text = "ボール 1";
    ScriptStep drop = step(40, ScriptVerb::Dropdown);
    drop.target = "Canvas/Dropdown";
    drop.index = 5;
    ScriptStep tap = step(41, ScriptVerb::Tap);
    tap.x = 850.123456f;
    tap.y = -0.0f;
    ScriptStep key = step(10799, ScriptVerb::Key);
    key.key = Key::D;
    ScriptStep stick = step(10800, ScriptVerb::Joystick);
    stick.x = -1;
    stick.y = std::numeric_limits<float>::denorm_min();
    p.steps = {click, slider, type, drop, tap, key, stick, click};
    p.steps.back().frame = 10800;
    return p;
}

void expectSame(const Play& a, const Play& b) {
    EXPECT_EQ(a.build, b.build);
    EXPECT_EQ(a.rules, b.rules);
    EXPECT_EQ(a.stage, b.stage);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.frames, b.frames);
    ASSERT_EQ(a.values.size(), b.values.size());
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        EXPECT_EQ(a.values[i].key, b.values[i].key);
        EXPECT_EQ(a.values[i].text, b.values[i].text);
        EXPECT_EQ(a.values[i].intValue, b.values[i].intValue);
        EXPECT_EQ(a.values[i].textValue, b.values[i].textValue);
    }
    ASSERT_EQ(a.steps.size(), b.steps.size());
    for (std::size_t i = 0; i < a.steps.size(); ++i) {
        SCOPED_TRACE(i);
        const ScriptStep &x = a.steps[i], &y = b.steps[i];
        EXPECT_EQ(x.frame, y.frame);
        EXPECT_EQ(x.verb, y.verb);
        EXPECT_EQ(x.target, y.target);
        EXPECT_EQ(x.text, y.text);
        // Bit for bit: a replay must press exactly where the player did.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.x), std::bit_cast<std::uint32_t>(y.x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(x.y), std::bit_cast<std::uint32_t>(y.y));
        EXPECT_EQ(x.index, y.index);
        EXPECT_EQ(x.key, y.key);
    }
}

TEST(PlayCodec, EveryStepAndValueComesBackExactly) {
    const Play p = samplePlay();
    std::string why;
    const auto bytes = PlayCodec::encode(p, &why);
    ASSERT_TRUE(bytes) << why;
    EXPECT_EQ(bytes->substr(0, 4), "BBPL");
    EXPECT_EQ(PlayCodec::formatOf(*bytes), Play::kFormat);
    const auto back = PlayCodec::decode(*bytes, &why);
    ASSERT_TRUE(back) << why;
    expectSame(p, *back);
    // The same play encodes to the same bytes.
    EXPECT_EQ(PlayCodec::encode(*back), bytes);
}

// A player who never rests for 180 s: a tap every half second (Go, then the swing, wherever the
// finger lands), a drag of the power slider every three seconds (a value in every frame it
// moves), and the keys between: far more than anyone plays, and within the bound.
TEST(PlayCodec, ABusyHumanPlayOf180SecondsFitsTheBound) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> jitter(-60, 60), value(0, 1);
    Play p;
    p.build = "blast-batter 0.1.0 linux-x86_64";
    p.rules = 1;
    p.stage = 4;
    p.seed = 12345;
    p.frames = 180 * 60;
    p.values = {{"@stageNum", false, 4, {}}, {"hat", false, 2, {}}, {"cloth", false, 5, {}},
                {"firstplay", false, 0, {}}, {"se", false, 1, {}},  {"bgm", false, 1, {}}};
    for (std::int64_t f = 0; f < p.frames; ++f) {
        if (f % 30 == 0) {
            ScriptStep t = step(f, ScriptVerb::Tap);
            t.x = (f % 60 ? 850.0f : 250.0f) + jitter(gen);
            t.y = 300.0f + jitter(gen);
            p.steps.push_back(t);
        }
        if (f % 180 < 24) {  // a drag of 0.4 s, a value in each of its frames
            ScriptStep s = step(f, ScriptVerb::Slider);
            s.target = "Canvas/Slider";
            s.x = value(gen);
            p.steps.push_back(s);
        }
        if (f % 90 == 45) {
            ScriptStep k = step(f, ScriptVerb::Key);
            k.key = f % 180 == 45 ? Key::Up : Key::Space;
            p.steps.push_back(k);
        }
    }
    std::string why;
    const auto bytes = PlayCodec::encode(p, &why);
    ASSERT_TRUE(bytes) << why;
    RecordProperty("busy_play_steps", static_cast<int>(p.steps.size()));
    RecordProperty("busy_play_bytes", static_cast<int>(bytes->size()));
    std::printf("a busy 180 s play: %zu steps in %zu bytes (bound %zu)\n", p.steps.size(), bytes->size(),
                PlayCodec::kMaxBytes);
    EXPECT_LE(bytes->size(), PlayCodec::kMaxBytes);
    const auto back = PlayCodec::decode(*bytes);
    ASSERT_TRUE(back);
    expectSame(p, *back);
}

TEST(PlayCodec, WhatCannotBeKeptWithinTheBoundIsRefusedWhenEncoding) {
    Play many = samplePlay();
    many.steps.clear();
    for (int i = 0; i < 5000; ++i) {
        ScriptStep t = step(2, ScriptVerb::Tap);
        many.steps.push_back(t);
    }
    std::string why;
    EXPECT_FALSE(PlayCodec::encode(many, &why));
    EXPECT_NE(why.find("too many steps"), std::string::npos) << why;

    Play load = samplePlay();
    load.steps.push_back(step(10800, ScriptVerb::Load));
    EXPECT_FALSE(PlayCodec::encode(load, &why));

    Play backwards = samplePlay();
    backwards.steps[1].frame = 0;
    backwards.steps[0].frame = 5;
    EXPECT_FALSE(PlayCodec::encode(backwards, &why));

    Play pastTheEnd = samplePlay();
    pastTheEnd.steps.back().frame = pastTheEnd.frames + 1;
    EXPECT_FALSE(PlayCodec::encode(pastTheEnd, &why));

    Play control = samplePlay();
    control.values[0].key = "hat\n";
    EXPECT_FALSE(PlayCodec::encode(control, &why));
}

// Bytes from a hostile client: each damaged copy is refused, with a reason, and none is taken.
TEST(PlayCodec, DamagedBytesAreRefusedWithAReason) {
    const std::string good = *PlayCodec::encode(samplePlay());
    // Re-sealed with a fresh check, so the damage itself is what is judged, not the checksum.
    auto sealed = [](std::string body) {
        const std::uint32_t c = PlayCodec::crc32(body);
        for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>(c >> (8 * i)));
        return body;
    };
    const std::string body = good.substr(0, good.size() - 4);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string newer = good;
    newer[4] = 2;
    std::string flipped = good;
    flipped[20] = static_cast<char>(flipped[20] ^ 1);
    // A play whose last step is a tap: its last 8 bytes before the check are the tap's x and y.
    Play tapLast = samplePlay();
    tapLast.steps.resize(5);
    std::string nanTap = *PlayCodec::encode(tapLast);
    nanTap.resize(nanTap.size() - 4);
    const auto nan = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
    for (std::size_t i = 0; i < 4; ++i) nanTap[nanTap.size() - 8 + i] = static_cast<char>(nan >> (8 * i));
    const std::vector<Case> cases = {
        {"empty", "", "not a recorded play"},
        {"other bytes", "GIF89a....", "not a recorded play"},
        {"a newer format", newer, "format 2"},
        {"a flipped bit", flipped, "damaged"},
        {"cut short", sealed(body.substr(0, body.size() - 3)), "cut short"},
        {"bytes after the end", sealed(body + "x"), "after its last step"},
        {"a non-finite tap", sealed(nanTap), "finite"},
        {"too large", std::string(PlayCodec::kMaxBytes + 1, 'B'), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(PlayCodec::decode(c.bytes, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace platform
