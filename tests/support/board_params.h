// The parameters of tests run on both boards at both scales, and their names in test output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace orlvane::test {

// (hexagonal, scale) for every board and scale.
inline auto bothBoardsBothScales() {
  return ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2));
}

// "SquareScale1" .. "HexScale2".
inline std::string boardAndScaleName(const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
  return std::string(std::get<0>(info.param) ? "Hex" : "Square") + "Scale" +
         std::to_string(std::get<1>(info.param));
}

}  // namespace orlvane::test
