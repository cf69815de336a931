/*
 * Hands out whole and real random numbers from a source chosen per thread, with queued scripted
 * values taking precedence over the engine. The free functions at the end find the source through
 * Instance, and their whole-number draws all end in Next, which takes the source's lock, looks at
 * the script and then draws. TRandomScope swaps the thread's source pointer and puts the old one
 * back in its destructor, so scopes on a thread have to end in reverse order of creation.
 */
#include "platform/random.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Null on a thread that uses the process-wide source.
thread_local std::shared_ptr<TRandomService> ThreadSource;

// Built on first use; the language makes that first initialisation safe when several threads
// arrive together.
const std::shared_ptr<TRandomService>& ProcessSource() {
    static const std::shared_ptr<TRandomService> Source = std::make_shared<TRandomService>();
    return Source;
}

} // namespace

TRandomService::TRandomService() : FEngine(std::random_device{}()) {}

TRandomService::TRandomService(std::uint32_t SeedValue) : FEngine(SeedValue) {}

std::shared_ptr<TRandomService> TRandomService::Current() { return ThreadSource ? ThreadSource : ProcessSource(); }

// The reference does not keep a thread's source alive, while Current shares ownership and so suits
// handing the source to another thread.
TRandomService& TRandomService::Instance() { return ThreadSource ? *ThreadSource : *ProcessSource(); }

void TRandomService::AdoptOnThisThread(std::shared_ptr<TRandomService> Source) { ThreadSource = std::move(Source); }

int TRandomService::Next(int Low, int HighExclusive) {
    std::lock_guard<std::mutex> guard(FLock);
    if (!FScript.empty()) {
        const int* scripted = std::get_if<int>(&FScript.front());
        if (!scripted)
            throw std::logic_error("scripted random value is a real number, a whole number was drawn");
        int value = *scripted;
        FScript.pop_front();
        // An empty range still uses up a scripted value, which must equal Low: Random(0) accepts a
        // scripted 0 and raises on a 1. The value has already left the queue when this check
        // raises, whereas one of the wrong kind stays at the front.
        bool inRange = (Low == HighExclusive) ? value == Low : (value >= Low && value < HighExclusive);
        if (!inRange)
            throw std::logic_error("scripted random value " + std::to_string(value) + " outside [" +
                                   std::to_string(Low) + ", " + std::to_string(HighExclusive) + ")");
        return value;
    }
    // Nothing is drawn for an empty range, so the engine's sequence does not advance.
    if (HighExclusive <= Low)
        return Low;
    // The distribution includes both ends, hence the minus one: Next(1, 101) draws 1 to 100.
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
    if (!FScript.empty()) {
        const double* scripted = std::get_if<double>(&FScript.front());
        if (!scripted)
            throw std::logic_error("scripted random value is a whole number, a real number was drawn");
        double value = *scripted;
        FScript.pop_front();
        // Written as a negated test so that a NaN, which fails both comparisons, is refused too.
        if (!(value >= 0.0 && value < 1.0))
            throw std::logic_error("scripted random value " + std::to_string(value) + " outside [0, 1)");
        return value;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(FEngine);
}

// Restarts the engine's sequence; values still queued in the script come out first.
void TRandomService::Seed(std::uint32_t Value) {
    std::lock_guard<std::mutex> guard(FLock);
    FEngine.seed(Value);
}

void TRandomService::Script(std::initializer_list<int> Values) {
    std::lock_guard<std::mutex> guard(FLock);
    // Both kinds share one queue, so after Script({3}) and ScriptFloat({0.5}) the whole number
    // must be drawn before the real one.
    FScript.insert(FScript.end(), Values.begin(), Values.end());
}

void TRandomService::ScriptFloat(std::initializer_list<double> Values) {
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

TRandomScope::TRandomScope() : TRandomScope(std::make_shared<TRandomService>()) {}

TRandomScope::TRandomScope(std::shared_ptr<TRandomService> Source)
    : FSource(std::move(Source)), FPrevious(ThreadSource) {
    // Checked before the thread's source changes, so a refused scope leaves the old source in
    // force.
    if (!FSource)
        throw std::invalid_argument("a random scope needs a source");
    ThreadSource = FSource;
}

TRandomScope::~TRandomScope() { ThreadSource = FPrevious; }

int RandomRange(int A, int B) { return TRandomService::Instance().RandomRange(A, B); }
int Random(int N) { return TRandomService::Instance().Random(N); }
int Roll(int A, int B) { return TRandomService::Instance().RandomRange(A, B + 1); }
int PercentRoll() { return Roll(1, 100); }
double RandomFloat() { return TRandomService::Instance().RandomFloat(); }
