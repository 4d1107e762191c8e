#pragma once

#include <exception>
#include <functional>

class QObject;

namespace sifterly {

// No exception may cross the Qt event loop. Work that the loop starts
// (socket notifications, calls posted to oneself) runs through runKeepingError():
// an exception it raises is kept, and whoever is waiting inside the loop for
// an outcome (THttpCli::Get) takes it and raises it again outside the loop.
// Only the first exception is kept until it is taken.
void runKeepingError(const std::function<void()>& work);
// The kept exception, if any; it is forgotten once taken.
std::exception_ptr takePendingException();

// "Posting a message to oneself": runs work later from the event loop, guarded
// as above. The call is dropped when owner is destroyed before it runs.
void postToSelf(QObject* owner, std::function<void()> work);

}  // namespace sifterly
