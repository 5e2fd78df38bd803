// Timings of one stage over the repetitions, or any other figure taken
// once a repetition.
#pragma once

#include <vector>

class Samples {
 public:
  void Add(double value) { values_.push_back(value); }
  double Last() const { return values_.empty() ? 0 : values_.back(); }
  double Min() const;
  double Median() const;

 private:
  std::vector<double> values_;
};
