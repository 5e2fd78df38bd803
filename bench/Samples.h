// Timings of one stage over the repetitions.
#pragma once

#include <vector>

class Samples {
 public:
  void Add(double milliseconds) { values_.push_back(milliseconds); }
  double Min() const;
  double Median() const;

 private:
  std::vector<double> values_;
};
