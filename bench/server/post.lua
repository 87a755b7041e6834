-- wrk: POSTs the body file BENCH_BODY for the players whose tokens are in BENCH_TOKENS, each of
-- wrk's BENCH_THREADS threads (default 4) rotating through its own share of them, so that
-- concurrent requests act for different accounts, as real traffic does. (Each thread has its own
-- Lua state with the same unseeded random numbers: picking a start at random put every thread
-- on the same players at the same time.)
local tokens = {}
for line in io.lines(os.getenv("BENCH_TOKENS")) do
  if #line > 0 then tokens[#tokens + 1] = line end
end
local f = assert(io.open(os.getenv("BENCH_BODY"), "rb"))
local body = f:read("*a")
f:close()
local threads = tonumber(os.getenv("BENCH_THREADS") or "4")

local created = 0
function setup(thread)
  thread:set("id", created)
  created = created + 1
end

local i
request = function()
  -- Thread k takes the tokens k+1, k+1+threads, k+1+2*threads, ...
  i = i and i + threads or (id % threads) + 1
  if i > #tokens then i = (id % threads) + 1 end
  return wrk.format("POST", nil, {
    ["Content-Type"] = "application/json",
    ["Authorization"] = "Bearer " .. tokens[i],
  }, body)
end
