#pragma once

// How the ECU derives the gas injection time from the petrol injection time T: semi
// firmware adds the offset, every other firmware subtracts it.
//   subtractive: gas time = (T - offset) x multiplier
//   additive:    gas time = (T + offset) x multiplier
enum class GasModel { Subtractive, Additive };

inline GasModel gasModelOf(int semiEcu) {
    return semiEcu ? GasModel::Additive : GasModel::Subtractive;
}

// The gas time (ms) the pair gives at petrol time t (ms).
inline double gasTime(double t, double offset, double multiplier, GasModel model) {
    return model == GasModel::Additive ? (t + offset) * multiplier : (t - offset) * multiplier;
}

// The petrol time at which the pair gives the gas time g.
inline double petrolTimeFor(double g, double offset, double multiplier, GasModel model) {
    return model == GasModel::Additive ? g / multiplier - offset : g / multiplier + offset;
}

// The offset that makes a new multiplier give the gas time g at petrol time t: turning
// the gas line about that point.
inline double offsetThrough(double t, double g, double multiplier, GasModel model) {
    return model == GasModel::Additive ? g / multiplier - t : t - g / multiplier;
}
