#pragma once

#include <QByteArray>
#include <QtGlobal>

// Makes the process look like a normal run (no test-runner mark) while it lives, for
// checking behaviour that the test runner otherwise switches off.
class OutsideTestRunner {
public:
    OutsideTestRunner() : m_saved(qgetenv(variable)), m_wasSet(qEnvironmentVariableIsSet(variable))
    {
        qunsetenv(variable);
    }
    ~OutsideTestRunner()
    {
        if (m_wasSet)
            qputenv(variable, m_saved);
    }
    OutsideTestRunner(const OutsideTestRunner &) = delete;
    OutsideTestRunner &operator=(const OutsideTestRunner &) = delete;

private:
    static constexpr const char *variable = "SORVIA_TEST_MODE";
    QByteArray m_saved;
    bool m_wasSet;
};
