#pragma once

#include "assets/embedded_files.h"

namespace tolvarin {

// The table generated from tests/fixtures/assets when the tests are built.
const EmbeddedFiles& asset_fixture_files();

} // namespace tolvarin
