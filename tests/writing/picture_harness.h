#pragma once
// The writing tests' pictures: a harness drawing with the software renderer
// (the same bytes on every run), compared with goldens under
// tests/golden/writing/ by tests/support/golden.h.

#include <memory>

#include "engine/backend/software_renderer.h"
#include "tests/support/golden.h"
#include "tests/support/harness.h"

namespace writing_pictures {

// Harness options for a w x h content area drawn by the software renderer,
// which sw is set to.
inline testing_support::HarnessOptions pixels(int w, int h, engine::SoftwareRenderer*& sw) {
  testing_support::HarnessOptions o;
  o.width = w;
  o.height = h;
  auto r = std::make_unique<engine::SoftwareRenderer>(w, h);
  sw = r.get();
  o.renderer = std::move(r);
  return o;
}

}  // namespace writing_pictures
