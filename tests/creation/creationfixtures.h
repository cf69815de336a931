#pragma once
// Small builders shared by the creation tests.
#include "tests/support/inventoryfixture.h"

#include <QImage>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

inline int CountColour(const QImage& AImage, QRgb AColour) {
    int count = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            count += AImage.pixel(x, y) == (AColour | 0xFF000000u) ? 1 : 0;
    return count;
}

// A model reply grid of ARows rows, each of AColumns copies of AEntry.
inline std::string Grid(int ARows, int AColumns, const std::string& AEntry) {
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r < ARows; ++r)
        rows.push_back(std::vector<std::string>(size_t(AColumns), AEntry));
    return nlohmann::json{{"image", rows}}.dump();
}
