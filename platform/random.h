#pragma once
// The one random-number service of the process.
//
// RandomRange(A, B) yields a whole number from the smaller bound up to but not
// including the larger one, and the lower bound when both are equal. A roll from
// A to B inclusive is RandomRange(A, B + 1); a percentage roll is 1 to 100.
// Tests seed the service or script the exact values it hands out.
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>

class TRandomService {
public:
    TRandomService();

    int RandomRange(int A, int B);
    // 0 to N - 1; 0 when N is not positive.
    int Random(int N);
    // A real number in [0, 1).
    double RandomFloat();

    void Seed(std::uint32_t Value);
    // Scripted values are handed out, in order, before any drawn value. A scripted
    // value outside the asked range is a fault of the test and raises.
    void Script(std::initializer_list<int> Values);
    void ClearScript();
    bool HasScript() const;

    static TRandomService& Instance();

private:
    int Next(int Low, int HighExclusive);

    mutable std::mutex FLock;
    std::mt19937 FEngine;
    std::deque<int> FScript;
};

// Shorthands over the process-wide service.
int RandomRange(int A, int B);
int Random(int N);
// A roll from A to B inclusive (RandomRange(A, B + 1)).
int Roll(int A, int B);
// 1 to 100.
int PercentRoll();

