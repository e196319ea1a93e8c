#pragma once
// The rating prompt, asked on launches 2, 4, 8, 16 ... until the user rates
// or says never; and the store page for rating.
//
// The schedule moves on (nextAsk = nextAsk + opened, saved) as soon as the
// prompt shows, before any answer: a prompt cancelled by another alert
// counts as shown. Any RateMe marks the app rated for good. Both counts stop
// at kMaxLaunches (chart/settings.h), where the prompt is never due.

#include <functional>
#include <string>

namespace chart {

// Store identifiers: an Apple store number and an Android package id.
struct StoreIds {
  std::string appleId;
  std::string packageId;
};
// This app and the maker's other app (settings; these values are ours).
StoreIds ownStoreIds();
StoreIds siblingStoreIds();
// The store search page for the maker's apps (its web page on a desktop).
std::string moreAppsURL();

// Shows the prompt when this launch is due; the chart screen calls it each
// time it has shown on a launch after the first.
void AskRate();
// Opens the store's rating page for the platform (on a desktop the store's
// web page; nothing on a platform it does not know), logs "RATE APP" and
// saves isRated.
void RateMe(const std::string& appleId, const std::string& packageId);
// The URL RateMe opens on a platform and version; empty when none.
std::string rateURL(const std::string& platform, const std::string& version, const std::string& appleId,
                    const std::string& packageId);

// Runs fn once an adult has passed the parental gate; nothing on a cancel
// or a wrong shape. Every link out of the app goes through it.
void behindParentGate(std::function<void()> fn);

}  // namespace chart
