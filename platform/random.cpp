#include "platform/random.h"

#include <algorithm>
#include <stdexcept>
#include <string>

TRandomService::TRandomService() : FEngine(std::random_device{}()) {}

TRandomService& TRandomService::Instance() {
    static TRandomService service;
    return service;
}

int TRandomService::Next(int Low, int HighExclusive) {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FScript.empty()) {
        int value = FScript.front();
        FScript.pop_front();
        bool inRange = (Low == HighExclusive) ? value == Low : (value >= Low && value < HighExclusive);
        if (!inRange)
            throw std::logic_error("scripted random value " + std::to_string(value) + " outside [" +
                                   std::to_string(Low) + ", " + std::to_string(HighExclusive) + ")");
        return value;
    }
    if (HighExclusive <= Low)
        return Low;
    std::uniform_int_distribution<long long> dist(Low, static_cast<long long>(HighExclusive) - 1);
    return static_cast<int>(dist(FEngine));
}

int TRandomService::RandomRange(int A, int B) {
    int low = std::min(A, B);
    int high = std::max(A, B);
    return Next(low, high);
}

int TRandomService::Random(int N) {
    if (N <= 0)
        return Next(0, 0);
    return Next(0, N);
}

double TRandomService::RandomFloat() {
    std::lock_guard<std::mutex> guard(FLock);
    return std::uniform_real_distribution<double>(0.0, 1.0)(FEngine);
}

void TRandomService::Seed(std::uint32_t Value) {
    std::lock_guard<std::mutex> guard(FLock);
    FEngine.seed(Value);
}

void TRandomService::Script(std::initializer_list<int> Values) {
    std::lock_guard<std::mutex> guard(FLock);
    FScript.insert(FScript.end(), Values.begin(), Values.end());
}

void TRandomService::ClearScript() {
    std::lock_guard<std::mutex> guard(FLock);
    FScript.clear();
}

bool TRandomService::HasScript() const {
    std::lock_guard<std::mutex> guard(FLock);
    return !FScript.empty();
}

int RandomRange(int A, int B) { return TRandomService::Instance().RandomRange(A, B); }
int Random(int N) { return TRandomService::Instance().Random(N); }
int Roll(int A, int B) { return TRandomService::Instance().RandomRange(A, B + 1); }
int PercentRoll() { return Roll(1, 100); }

