// Dialog objects deleted by the port's message loop once the message being handled has returned:
// the handler that asks for it may belong to the very dialog. The Win32 and the page's loops
// share this queue; Qt has deleteLater.
#pragma once

namespace palvenor {

class CDialog;

// Queues the object; the port wakes its loop if it sleeps.
void QueueDialogDelete(CDialog* dialog);

// Deletes every queued object, including any queued by a destructor meanwhile.
void RunPendingDeletes();

}  // namespace palvenor
