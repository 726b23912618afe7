#pragma once
// What the program knows of the wavelength the instrument stands at. Whoever drives the
// instrument says so at each move it sends, at each reading check that tells where the
// instrument stands, and when it loses track (a connection, a lost link, a scan the instrument
// runs by itself); the kinetics and Beer-Lambert windows compare it with their own wavelength.

#include <optional>

class TPositionLambda {
public:
    // A move to lambda was sent: the instrument goes there, "OK" or not.
    void envoyee(int lambda) { lambda_ = lambda; }
    // A reading check read the wavelength the instrument reports (it may have been moved on
    // the instrument itself); 0, a reply without a wavelength, teaches nothing.
    void lue(int lambda)
    {
        if (lambda != 0) lambda_ = lambda;
    }
    // Unknown until the next move: after a (re)connection, a lost link, or once the instrument
    // scans by itself and stops where it stops.
    void oubliee() { lambda_.reset(); }

    std::optional<int> lambda() const { return lambda_; }
    // True only when the instrument is known to stand at lambda.
    bool a(int lambda) const { return lambda_ == lambda; }

private:
    std::optional<int> lambda_;
};
