\ Word counts in Forth: a small table of counters.
variable total  \ how many words in all
create counts 16 cells allot

: clear ( -- ) counts 16 cells erase  0 total ! ;
: bump ( n -- ) cells counts +  1 swap +! ;
: count-word ( n -- )
  dup 16 < if bump else drop then  1 total +! ;
: show ( -- )
  16 0 do  i cells counts + @ .  loop  cr ;  ( prints every counter )
