#include "worker.h"

#include "error.h"

namespace kadrel {

Worker::Worker(QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(1); // work of one Worker runs in the order it was started
}

Worker::~Worker()
{
    m_cancelled = true;
    m_pool.waitForDone();
}

QString Worker::errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace kadrel
