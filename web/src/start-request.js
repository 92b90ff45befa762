// The start-up data, asked for by the first of the page's modules to run, and
// the reply worker, started right after: the request leaves and the worker
// starts while the other modules are evaluated, so that the start-up data is
// there when the page begins and the first update leaves at once.
import { startup } from './commands.js';
import { prepareOffThread } from './off-thread.js';

export const startupReply = startup();
prepareOffThread();
