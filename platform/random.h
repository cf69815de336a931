#pragma once
// Random numbers with the game's semantics.
//
// RandomRange(A, B) yields a whole number from the smaller bound up to but not
// including the larger one, and the lower bound when both are equal. A roll from
// A to B inclusive is RandomRange(A, B + 1); a percentage roll is 1 to 100.
//
// Every draw goes to the source in force on the calling thread: the innermost
// TRandomScope of that thread, else the one process-wide source. A test installs
// a scope of its own and seeds or scripts it; other threads, and so other tests,
// keep drawing from their own sources and never see that script. A worker thread
// started through the owner of background work draws from the source of the
// thread that created it, so a test scripts the dice its workers roll as well.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <random>
#include <variant>

class TRandomService {
public:
    // Seeded from the system's entropy source.
    TRandomService();
    explicit TRandomService(std::uint32_t SeedValue);

    int RandomRange(int A, int B);
    // 0 to N - 1; 0 when N is not positive.
    int Random(int N);
    // A real number in [0, 1).
    double RandomFloat();

    void Seed(std::uint32_t Value);
    // Scripted values are handed out, in order, before any drawn value: whole
    // numbers to the whole-number draws, real numbers to RandomFloat. A scripted
    // value outside the asked range, or of the other kind, is a fault of the test
    // and raises.
    void Script(std::initializer_list<int> Values);
    void ScriptFloat(std::initializer_list<double> Values);
    void ClearScript();
    bool HasScript() const;

    // The source in force on the calling thread.
    static TRandomService& Instance();
    static std::shared_ptr<TRandomService> Current();
    // Makes Source the calling thread's source for the rest of the thread's life
    // (a worker takes over its creator's source this way); null returns the
    // thread to the process-wide source.
    static void AdoptOnThisThread(std::shared_ptr<TRandomService> Source);

private:
    using TScripted = std::variant<int, double>;
    int Next(int Low, int HighExclusive);

    mutable std::mutex FLock;
    std::mt19937 FEngine;
    std::deque<TScripted> FScript;
};

// Installs a source on the calling thread for the scope's lifetime; the source
// in force before comes back when the scope ends. Scopes nest.
class TRandomScope {
public:
    // A fresh source seeded from the system's entropy source.
    TRandomScope();
    explicit TRandomScope(std::shared_ptr<TRandomService> Source);
    ~TRandomScope();
    TRandomScope(const TRandomScope&) = delete;
    TRandomScope& operator=(const TRandomScope&) = delete;

    TRandomService& Source() const { return *FSource; }

private:
    std::shared_ptr<TRandomService> FSource;
    std::shared_ptr<TRandomService> FPrevious;
};

// Shorthands over the calling thread's source.
int RandomRange(int A, int B);
int Random(int N);
// A roll from A to B inclusive (RandomRange(A, B + 1)).
int Roll(int A, int B);
// 1 to 100.
int PercentRoll();
// A real number in [0, 1).
double RandomFloat();
