// A Colyseus relay room for comparing with bubbles-server under the same load: rooms for two, and a
// "Ping" message relayed to the other player, as bubbles-server relays a remote call to Others.
//   node relay_server.js PORT
const { Server, Room } = require("@colyseus/core");
const { WebSocketTransport } = require("@colyseus/ws-transport");

class RelayRoom extends Room {
  onCreate() {
    this.maxClients = 2;
    this.setPatchRate(null); // no shared state to send: relaying only
    this.onMessage("Ping", (client, message) => {
      this.broadcast("Ping", message, { except: client });
    });
  }
}

const port = Number(process.argv[2] || 2567);
const server = new Server({ transport: new WebSocketTransport({ pingInterval: 10000, pingMaxRetries: 2 }) });
server.define("relay", RelayRoom);
server.listen(port, "127.0.0.1").then(() => console.log(`colyseus relay listening on 127.0.0.1:${port}`));
process.on("SIGTERM", () => process.exit(0));
