/*
 * Stores the message also as UTF-8 bytes, which what() points into.
 */
#include "exception.h"

Exception::Exception(const QString &message) : m_message(message), m_what(message.toUtf8()) { }
