#include "protocol/envelope/value_checks.h"

#include <cmath>

bool is_hex_rgb_color(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

codec::Result<std::array<double, 4>> check_body_from_model_quaternion(double x, double y, double z,
                                                                      double w) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(w))
        return codec::fail(std::string(kBodyFromModelQuaternionMessage));
    const double squared_norm = ((x * x + y * y) + z * z) + w * w;
    if (!(std::fabs(squared_norm - 1.0) <= 0.0001))
        return codec::fail(std::string(kBodyFromModelQuaternionMessage));
    return std::array<double, 4>{x, y, z, w};
}
