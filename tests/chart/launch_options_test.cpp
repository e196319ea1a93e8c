/*
 * Checks how a list of command line arguments becomes a LaunchOptions value, what a refusal says
 * and what the usage text lists. The first two tests run tables through parseLaunchOptions: one
 * compares the resulting fields, the other expects a LaunchOptionsError whose message holds a
 * given piece. The last covers help, which makes the parser ignore what follows it, and
 * launchUsage. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/launch_options.h"

using namespace chart;

// An empty list gives the defaults: desktop, no picture, 3000 ms, chart 0. A value that stands as
// its own argument is taken whole, so "a=b.png" keeps its equals sign.
TEST(ChartLaunchOptions, ValuesAreReadInBothSpellings) {
  struct Case {
    std::vector<std::string> args;
    const char* device;
    const char* screenshot;
    double after;
    int chart;
  } cases[] = {
      {{}, "desktop", "", 3000, 0},
      {{"--device", "tablet"}, "tablet", "", 3000, 0},
      {{"--device=tallphone", "--screenshot", "s.png"}, "tallphone", "s.png", 3000, 0},
      {{"--screenshot=s.png", "--screenshot-after", "0", "--chart", "4"}, "desktop", "s.png", 0, 4},
      {{"--chart=1", "--screenshot-after=2500.5", "--screenshot", "a=b.png"}, "desktop", "a=b.png", 2500.5, 1},
      {{"--device", "phone", "--device", "ereader"}, "ereader", "", 3000, 0},  // the last one counts
  };
  for (const Case& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    LaunchOptions o = parseLaunchOptions(c.args);
    EXPECT_EQ(o.device.name, c.device) << line;
    EXPECT_EQ(o.screenshot, c.screenshot) << line;
    // Exact comparison of doubles works here because 2500.5 has an exact binary form.
    EXPECT_EQ(o.screenshotAfterMs, c.after) << line;
    EXPECT_EQ(o.chart, c.chart) << line;
    EXPECT_FALSE(o.help) << line;
  }
}

// An argument starting with two dashes cannot serve as the value of the option before it, but "-1"
// can, and is then refused for its range. Both --chart and --screenshot-after need --screenshot,
// even when their own values are good.
TEST(ChartLaunchOptions, UnknownOptionsAndBadValuesAreRefusedWithTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* says;  // part of the message
  } cases[] = {
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"--devices=phone"}, "unknown option '--devices'"},
      {{"-d", "phone"}, "unexpected argument '-d'"},
      {{"tablet"}, "unexpected argument 'tablet'"},
      {{"--device", "toaster"}, "unknown device 'toaster'; the devices are desktop, phone, tallphone, tablet"},
      {{"--device"}, "--device needs a value"},
      {{"--device="}, "unknown device ''"},
      {{"--screenshot", "--chart", "2"}, "--screenshot needs a value"},
      {{"--screenshot="}, "--screenshot needs a file name"},
      {{"--screenshot", "s.png", "--chart", "9"}, "--chart takes 1 (consonants)"},
      {{"--screenshot", "s.png", "--chart", "0"}, "not '0'"},
      {{"--screenshot", "s.png", "--chart", "2x"}, "not '2x'"},
      {{"--screenshot", "s.png", "--chart", "1.0"}, "not '1.0'"},
      {{"--screenshot", "s.png", "--screenshot-after", "-1"}, "--screenshot-after takes milliseconds"},
      {{"--screenshot", "s.png", "--screenshot-after", "soon"}, "not 'soon'"},
      {{"--screenshot", "s.png", "--screenshot-after", "inf"}, "not 'inf'"},
      {{"--screenshot", "s.png", "--screenshot-after", "nan"}, "not 'nan'"},
      {{"--screenshot", "s.png", "--screenshot-after", ""}, "not ''"},
      {{"--chart", "2"}, "go with --screenshot"},
      {{"--screenshot-after", "100", "--device", "phone"}, "go with --screenshot"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    try {
      parseLaunchOptions(c.args);
      // Reached when nothing was thrown. An exception of another type passes the catch below and
      // fails the test too.
      ADD_FAILURE() << "accepted: " << line;
    } catch (const LaunchOptionsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << line << "-> " << e.what();
    }
  }
}

TEST(ChartLaunchOptions, HelpStopsReadingAndListsEveryOptionAndDevice) {
  // The first list spells out its type because the compiler cannot deduce one from bare nested
  // braces. In the third, "--bogus" would be refused if reading went on after --help.
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"}, {"-h"}, {"--device", "phone", "--help", "--bogus"}})
    EXPECT_TRUE(parseLaunchOptions(args).help) << args.front();
  const std::string usage = launchUsage("build/chart/chart");
  // A reverse search from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(usage.rfind("Usage: build/chart/chart ", 0), 0u);
  for (const char* option : {"--device NAME", "--screenshot PATH", "--screenshot-after MS", "--chart N", "--help"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  for (auto& p : engine::deviceProfiles()) EXPECT_NE(usage.find(p.name + "  "), std::string::npos) << p.name;
  EXPECT_NE(usage.find("settings.json"), std::string::npos);
}
